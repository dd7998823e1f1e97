/*
 * Looks up one attribute through pugixml's UTF-8 interface and hands it back as Qt text.
 */
#include "core/XmlAttribute.h"

#include <pugixml.hpp>

QString ReadXmlAttribute(const pugi::xml_node& node, const QString& name)
{
    const pugi::xml_attribute attr = node.attribute(name.toUtf8().constData());
    if (!attr)
        return QString();
    return QString::fromUtf8(attr.value());
}

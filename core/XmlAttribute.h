#pragma once

#include <QString>

namespace pugi {
class xml_node;
}

// The attribute's value; empty when the element has no such attribute.
QString ReadXmlAttribute(const pugi::xml_node& node, const QString& name);

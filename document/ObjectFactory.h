#pragma once
// The object factory of the label loader: one label object per "object" element.

#include "labelfile/ObjectXml.h"

#include <QString>

class TGraphAtom;
class TLabelContext;

// A new object of the element's kind, loaded and owned by the caller; null for a kind
// that is not stored as an "object" (or whose class is missing) and when the element
// does not load.
TGraphAtom* CreateObjectFromXml(IXMLNode object, TLabelContext* document, const QString& fileVersion);

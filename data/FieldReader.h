#pragma once
// What a formula reads of its label: FIELD(name) asks for the current text of the
// object of that name. The label side implements it; the formula tree knows nothing
// of objects.

#include <QString>

class TFieldReader {
public:
    enum class TLookup {
        eFound,      // text holds the object's current text
        eNotFound,   // no object of that name
        eWrongType,  // the object carries no text a formula may read
    };

    virtual ~TFieldReader() = default;
    // The object whose name equals name ignoring case; a found object whose own text
    // is a formula is marked as read by another formula.
    virtual TLookup ReadField(const QString& name, QString& text) = 0;
};

#pragma once
// Captions of the program shell's own forms: every control's text is looked up by the
// key "IDT_<FORM>_<COMPONENT>" in the active language, the form and component names
// upper-cased ("IDT_FRMEINSTELLUNGEN_CHKRASTEREIN").

#include <QString>

class QWidget;

// The translated caption of component on form ("frmEinstellungen", "chkRasterEin").
QString FormCaption(const char* form, const char* component);

// Names the widget (objectName) and returns it, so a form can build and name a control
// in one expression.
template <class W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

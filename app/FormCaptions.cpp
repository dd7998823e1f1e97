/*
 * Builds a caption key from a form and component name and looks up its translation.
 */
#include "app/FormCaptions.h"

#include "core/TranslatedText.h"

QString FormCaption(const char* form, const char* component)
{
    return GetTranslatedText(QStringLiteral("IDT_%1_%2")
                                 .arg(QString::fromLatin1(form).toUpper(), QString::fromLatin1(component).toUpper()));
}

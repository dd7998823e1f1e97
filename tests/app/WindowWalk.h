#pragma once
// Checks a shown window the way a user reads it: every visible caption, button, tab,
// group title, combo item and filled field shows its whole text in the space it gets
// (texts we elide with "…" on purpose pass), and in a German or Russian run no text is
// left in English, neither one of our table's (its English text where the language has
// another) nor one of Qt's standard buttons.

#include "platform/Translator.h"

#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

namespace tvtest {

class TWindowWalk {
public:
    explicit TWindowWalk(TTranslator::Language language);

    // Checks the window, each page of its tab controls in turn; failures name form,
    // object, language and text.
    void Check(QWidget& window, const QString& form);
    // Checks the texts of the window's actions (menus, tool tips, status tips) for English.
    void CheckActionTexts(QWidget& window, const QString& form);

    const QStringList& Failures() const { return m_failures; }

private:
    void CheckWidgets(QWidget& window, const QString& form);
    void CheckFit(QWidget& widget, const QString& form, const QString& text, int needed, int available);
    void CheckLanguage(QWidget* widget, const QString& form, const QString& text);
    void Fail(QWidget* widget, const QString& form, const QString& text, const QString& why);

    TTranslator::Language m_language;
    QSet<QString> m_english;  // English texts whose translation differs
    QSet<QString> m_own;      // texts of the run's language
    QSet<QString> m_seen;     // failures already reported
    QStringList m_failures;
};

}  // namespace tvtest

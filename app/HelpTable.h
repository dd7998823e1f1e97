#pragma once
// The program's help: one table of every help context number the dialogs ask for, each
// with the HTML page and the anchor it opens.
//
// How the pages are named:
// - The pages live in data/help/de/ (German), data/help/en/ (English) and
//   data/help/ru/ (Russian), under the same file name in all three folders; the build
//   copies data/help/ beside the program as help/.
// - One page per dialog, named after what the dialog edits, in lower case with "-"
//   between words (print.html, printer-properties.html, text-properties.html).
// - One anchor per page of a dialog (a tab, or a mode of a dialog without tabs): the
//   id of the heading of that page's section, named after the page in lower case
//   English (label-page.html#print-direction). A dialog without pages has one anchor
//   all the same.
// - index.html is the start page (the Help menu's entry, F1 in the main window and in
//   the about box, context 131200, no anchor).
// - Forms without a Help button carry numbers from 131400 on, which only F1 opens
//   (gui/widgets/HelpKey.h): the printer list, the new-printer wizard, the previews of
//   the three list reports, the print-module password, the test form, the zoom factor.
// - Where two dialogs share a number (the criteria query dialog the selection page of
//   the database set-up; the port parameter dialogs the connections page of the
//   printer properties; the text dialog's "Format" page the printer properties'
//   additional page), the one section the table names describes both.
// A dialog's issue writes its page under the name below; nothing else names pages.

#include "platform/Translator.h"

#include <QString>
#include <QStringList>

#include <span>

struct THelpTopic {
    int context;
    const char* page;    // file name inside the language folder
    const char* anchor;  // id inside the page; empty for the whole page
};

// The start page's context number (Help menu).
constexpr int kHelpIndexContext = 131200;

// Every topic, in ascending context order.
std::span<const THelpTopic> HelpTopics();

// The topic of a context number; null for a number the table does not hold.
const THelpTopic* FindHelpTopic(int context);

// Where the language folders are looked for, in order: "help" beside the program,
// then "trivanta/help" in every $XDG_DATA_DIRS folder.
QStringList DefaultHelpFolders();

// The folder of the pages shown in a language: "de", "ru" or "en".
QString HelpLanguageFolder(TTranslator::Language language);

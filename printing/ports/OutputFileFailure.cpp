/*
 * Builds the one sentence the user reads about a failed output file: a switch on the kind picks
 * the reason, and the outer text takes the path first and the reason second.
 */
#include "printing/ports/OutputFileFailure.h"

#include "core/TranslatedText.h"
#include "printing/ports/PortTrace.h"

#include <QFileInfo>

QString OutputFileFailureText(const TOutputFileFailure& failure)
{
    QString reason;
    switch (failure.kind) {
    // An unset record takes the system branch too and gives the text of its error number, 0 by
    // default.
    case TOutputFileFailure::ofNone:
    case TOutputFileFailure::ofSystem: reason = SystemErrorText(failure.systemError); break;
    case TOutputFileFailure::ofSymbolicLink: reason = GetTranslatedText("IDT_OUTPUTFILE_SYMLINK"); break;
    case TOutputFileFailure::ofFifoWithoutReader: reason = GetTranslatedText("IDT_OUTPUTFILE_FIFO"); break;
    case TOutputFileFailure::ofNoFolder:
        reason = FormatTranslatedText(QStringLiteral("IDT_OUTPUTFILE_NOFOLDER"), {QFileInfo(failure.path).path()});
        break;
    case TOutputFileFailure::ofNotRegularFile: reason = GetTranslatedText("IDT_OUTPUTFILE_NOTFILE"); break;
    }
    return FormatTranslatedText(QStringLiteral("IDT_ERROUTPUTFILEOPEN"), {failure.path, reason});
}

#include "document/PrintRunFixture.h"

#include "common/TestUtil.h"
#include "document/ServiceLabel.h"
#include "model/GraphText.h"
#include "core/ZwEinstellungen.h"
#include "model/GraphBild.h"
#include "printing/PrintDialogs.h"
#include "printing/PrinterRig.h"
#include "printing/ZwPrinter.h"

#include <QColor>
#include <QImage>

#include <memory>

namespace tvtest {

TPrintRunFixture::TPrintRunFixture()
{
    printers.Clear();
    services.SetPrinters(&printers);
    services.GetEinstellungen()->SetDialogVorDruck(false);
    TPrintDialogTable table;
    table.ShowDruckenDialog = [this](TEtikette*, TPrintJobDescription* description, bool list, bool noDb,
                                     bool blankRow) {
        dialogCalls.push_back({list, noDb, blankRow});
        if (dialogPrinter)
            description->SetPrinter(dialogPrinter);
        description->SetFileName(outputFile);
        description->SetNumLabels(dialogLabels);
        description->SetNumCopies(dialogCopies);
        // Zero blank labels is a count a test may ask for, so a negative value means keep; labels
        // and copies have no such value and are overwritten on every call.
        if (dialogBlankLabels >= 0)
            description->SetEmptyLabels(dialogBlankLabels);
        // Called last, when the description already holds the test's choices.
        if (duringDialog)
            duringDialog();
        return dialogAnswer;
    };
    table.ShowDruckinfoDialog = [this](TPrintJob* job) {
        // Kept as text, so a test can read the messages after the run has ended.
        infoMessages.push_back(JobMessages(*job));
        return infoAnswer;
    };
    SetPrintDialogTable(table);
}

// The services member is declared before printers and so is destroyed after it; it has to give up
// its pointer to the list here.
TPrintRunFixture::~TPrintRunFixture()
{
    SetPrintDialogTable({});
    services.SetPrinters(nullptr);
    printers.Clear();
}

// The pointer returned is only borrowed: it is good until the list is cleared in the destructor.
TZwPrinter* TPrintRunFixture::AddPrinter(const QString& name, int dpi, bool isDefault, const QString& port)
{
    auto* printer = new TZwPrinter();
    printer->SetName(name);
    printer->SetModel(QStringLiteral("Test"));
    printer->SetDpi(dpi);
    printer->SetWidth(104);
    printer->SetPort(port);
    printer->SetDefault(isDefault);
    printers.Add(printer);
    return printer;
}

void TPrintRunFixture::LoadEveryKind()
{
    std::uint8_t result = 0;
    if (!doc.LoadFromFile(FixtureDir() + QStringLiteral("/document/fixtures/every-kind.tv"), result))
        return;
    // A small picture: dark left half, light right half.
    QImage image(40, 20, QImage::Format_RGB32);
    // All white first, then columns 0 to 19 of the 40 turn black.
    image.fill(Qt::white);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width() / 2; ++x)
            image.setPixelColor(x, y, Qt::black);
    const QString path = TestHome() + QStringLiteral("/print-run-picture.png");
    image.save(path);
    // An object that is missing or of another type gives null here, and the label stays as loaded.
    if (auto* picture = dynamic_cast<TGraphBild*>(doc.FindObjectByName(QStringLiteral("Picture"))))
        picture->SetFileName(path, true);
}

void TPrintRunFixture::ToFile(const char* fileName)
{
    dialogPrinter = AddPrinter(QStringLiteral("Office"), 300, true);
    outputFile = TestFile(fileName);
}

void TPrintRunFixture::EveryKindToFile(const char* fileName)
{
    ToFile(fileName);
    LoadEveryKind();
}

TGraphText* TPrintRunFixture::AddDatabaseText(const QString& name, const QString& table, const QString& column)
{
    TGraphText* text = AddTextField(doc, name, dftDatenbank, QString());
    text->SetTable(table);
    text->SetField(column);
    return text;
}

QString TestFile(const char* name) { return TestHome() + QLatin1Char('/') + QString::fromLatin1(name); }

int TPrintRunFixture::PrintThroughDialog(TStartwert* list, std::uint8_t* status)
{
    return doc.Print(list, false, QString(), 1, 1, 0, status);
}

QString TPrintRunFixture::Traced(const std::function<void()>& fn)
{
    return CaptureTrace(1, [&] {
        auto* capturing = static_cast<TTestServices*>(Services());
        capturing->SetPrinters(&printers);
        // Copied once before fn runs, so a test has to set quiet and automation on its own
        // services before it calls Traced.
        capturing->SetQuiet(services.GetQuiet());
        capturing->SetAutomation(services.IsAutomation());
        capturing->GetEinstellungen()->SetDialogVorDruck(false);
        fn();
        capturing->SetPrinters(nullptr);
    });
}

QByteArray TPrintRunFixture::Output() const { return ReadFileBytes(outputFile); }

// Reads messages by index until GetMessage returns false; a kind that is neither error nor warning
// is marked "I".
QStringList JobMessages(const TPrintJob& job)
{
    QStringList texts;
    TPrintJobMessage message;
    for (int i = 0; job.GetMessage(i, message); ++i) {
        const char* kind = message.GetKind() == TPrintJobMessage::pmError     ? "E"
                           : message.GetKind() == TPrintJobMessage::pmWarning ? "W"
                                                                              : "I";
        texts << QString::fromLatin1(kind) + QStringLiteral(": ") + message.GetText();
    }
    return texts;
}

// Only one empty piece is dropped: "a\n" gives one line, "a\n\n" gives "a" and an empty line, and
// empty output gives none.
QList<QByteArray> OutputLines(const QByteArray& output)
{
    QList<QByteArray> lines = output.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// Every display made gets its own copy of the predicate, so what it captures by reference must
// outlive this object and the run.
TCancelWhen::TCancelWhen(std::function<bool()> predicate)
{
    SetPrintProgressFactory([predicate](bool) {
        auto progress = std::make_unique<printtest::TTestProgress>();
        progress->cancelWhen = predicate;
        return progress;
    });
}

TCancelWhen::~TCancelWhen() { SetPrintProgressFactory(nullptr); }

namespace {

// Ignores every bar but the printout's and never reports a cancel, so recording does not change
// how the run ends.
class TRecordingProgress : public TPrintProgress {
public:
    explicit TRecordingProgress(TPrintoutRecorder& recorder) : m_recorder(recorder) {}
    void SetPrinterInfoMax(int) override {}
    void SetPrinterInfoPosition(int) override {}
    void SetPrepareMax(int) override {}
    void SetPreparePosition(int) override {}
    void SetSendMax(int) override {}
    void SetSendPosition(int) override {}
    void SetTotalSize(int) override {}
    void SetSentSize(int) override {}
    void SetPrintedMax(int max) override
    {
        // Only a change is recorded: maxima set as 5, 5, 8, 5 are kept as 5, 8, 5.
        if (m_recorder.maxima.empty() || m_recorder.maxima.back() != max)
            m_recorder.maxima.push_back(max);
    }
    void SetPrintedPosition(int) override {}
    void SetPrintedRange(int before, int count) override { m_recorder.ranges.push_back({before, count}); }
    bool IsCancelled() const override { return false; }

private:
    TPrintoutRecorder& m_recorder;
};

}  // namespace

// All displays made while it lives write to the same two vectors, so the records of several
// displays follow one another.
TPrintoutRecorder::TPrintoutRecorder()
{
    SetPrintProgressFactory([this](bool) { return std::make_unique<TRecordingProgress>(*this); });
}

TPrintoutRecorder::~TPrintoutRecorder() { SetPrintProgressFactory(nullptr); }

}  // namespace tvtest

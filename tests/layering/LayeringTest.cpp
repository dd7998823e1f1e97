// The folders' one-way arrows: every "#include" of the program's sources must point to
// its own folder or to one below it, and QtWidgets stays in the window layer and the
// program shell. A failure names the file, the line and the include.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QTemporaryDir>

#include <map>
#include <string>

namespace {

// The layer a path of the repository belongs to: its top folder.
QString LayerOf(const QString& path)
{
    // "gui/document/MDIChild.cpp" gives "gui". The path has to be relative to the repository and
    // use forward slashes, otherwise the first section is not the layer.
    return path.section(QLatin1Char('/'), 0, 0);
}

// What each layer may include besides itself.
const std::map<QString, QSet<QString>>& Arrows()
{
    // Built once, from the bottom up. The sets are not followed transitively: model may include
    // data and data may include quorbex, yet model may not include quorbex.
    static const std::map<QString, QSet<QString>> arrows = [] {
        std::map<QString, QSet<QString>> a;
        a["platform"] = {};
        a["core"] = {"platform"};
        a["labelfile"] = {"core", "platform"};
        a["printing"] = {"core", "platform"};
        a["data"] = {"labelfile", "core", "platform", "quorbex"};
        a["model"] = {"printing", "data", "labelfile", "core", "platform", "tessmet"};
        // From here on each layer takes over the set of the one below and adds that layer itself.
        // The order of these lines matters, because operator[] would give an empty set for a layer
        // not filled in yet.
        a["barcode"] = a["model"] + QSet<QString>{"model"};
        a["document"] = a["barcode"] + QSet<QString>{"barcode"};
        a["gui"] = a["document"] + QSet<QString>{"document"};
        // quorbex is named again because it is missing from the model's set and so from all the
        // sets built on it.
        a["app"] = a["gui"] + QSet<QString>{"gui", "quorbex"};
        // Layers without arrows still need an entry, since CheckSources takes the folders to scan
        // from the keys of this map.
        a["tessmet"] = {};
        a["quorbex"] = {};
        return a;
    }();
    return arrows;
}

// A layer may always include itself. A folder that has no entry, on either side, is refused unless
// both sides are the same.
bool IncludeAllowed(const QString& file, const QString& included)
{
    const QString from = LayerOf(file);
    const QString to = LayerOf(included);
    if (from == to)
        return true;
    const auto it = Arrows().find(from);
    return it != Arrows().end() && it->second.contains(to);
}

bool MayUseWidgets(const QString& file)
{
    const QString layer = LayerOf(file);
    return layer == QLatin1String("gui") || layer == QLatin1String("app");
}

// A Qt header of the widgets module: <QtWidgets...> or a class header found in the
// module's include folder.
bool IsWidgetsHeader(const QString& header)
{
    if (header.startsWith(QLatin1String("QtWidgets")))
        return true;
    // Class headers such as QWidget and QImage look alike by name, so the module's folder decides.
    // TV_QTWIDGETS_DIR is joined to the literal at compile time and must therefore be a string
    // literal itself.
    return header.startsWith(QLatin1Char('Q')) && !header.contains(QLatin1Char('/')) &&
           QFileInfo::exists(QStringLiteral(TV_QTWIDGETS_DIR "/") + header);
}

// One offending include. The path in where is relative to the scanned root and lines count from 1.
struct TViolation {
    QString where;  // file:line
    QString include;
};

// Scans the folders named in Arrows() below root, line by line. Quoted includes are held against
// the arrows, angled ones against the widgets rule. Folders that do not exist are passed over, so
// a partial tree can be scanned too.
std::vector<TViolation> CheckSources(const QString& root)
{
    // The pattern contains a bracket followed by a quote, which would end a plain raw string,
    // hence the delimiter. The anchor at the line start keeps includes behind a // from matching.
    static const QRegularExpression quoted(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
    static const QRegularExpression angled(QStringLiteral(R"(^\s*#\s*include\s*<([^>]+)>)"));
    const QDir repo(root);
    std::vector<TViolation> found;
    for (const auto& [layer, allowed] : Arrows()) {
        Q_UNUSED(allowed);
        if (!repo.exists(layer))
            continue;
        QDirIterator it(repo.filePath(layer), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            // Made relative to the root because LayerOf reads the layer from the first section.
            const QString path = repo.relativeFilePath(it.next());
            QFile file(repo.filePath(path));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            int lineNo = 0;
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine());
                ++lineNo;
                const QString where = path + QLatin1Char(':') + QString::number(lineNo);
                if (const auto m = quoted.match(line); m.hasMatch()) {
                    const QString inc = m.captured(1);
                    // An include without a slash names no folder, so there is no layer to compare
                    // it with.
                    if (inc.contains(QLatin1Char('/')) && !IncludeAllowed(path, inc))
                        found.push_back({where, inc});
                } else if (const auto a = angled.match(line); a.hasMatch()) {
                    if (!MayUseWidgets(path) && IsWidgetsHeader(a.captured(1)))
                        found.push_back({where, a.captured(1)});
                }
            }
        }
    }
    return found;
}

}  // namespace

// Tests the rule on names alone. None of these paths is opened, only the widgets header check
// looks at the disk.
TEST(Layering, RuleFollowsTheArrows)
{
    struct Case {
        const char* file;
        const char* include;
        bool allowed;
        const char* why;
    };
    const Case cases[] = {
        {"model/GraphText.cpp", "printing/PrintJob.h", true, "model is above printing"},
        {"model/GraphText.cpp", "document/Etikette.h", false, "the document is above the objects"},
        {"model/GraphAtom.cpp", "barcode/GraphBarcode.h", false, "barcodes are above the model"},
        {"printing/PrintJob.cpp", "model/GraphLabel.h", false, "printing is below the model"},
        {"core/TraceThread.cpp", "app/MainForm.h", false, "nothing below the shell reaches it"},
        {"data/ParseNode.cpp", "quorbex/Quorbex.h", true, "formulas call the function library"},
        {"model/GraphText.cpp", "quorbex/Quorbex.h", false, "only data calls the function library"},
        {"platform/Canvas.cpp", "core/Units.h", false, "the platform reaches nothing"},
        {"gui/document/MDIChild.cpp", "document/Etikette.h", true, "the window shows the document"},
        {"document/Etikette.cpp", "gui/document/MDIChild.h", false, "the document knows no window"},
        {"printing/PrintDialogs.cpp", "gui/printing/Drucken.h", false, "the print path knows no dialog"},
        {"data/ReportEntries.cpp", "gui/data/ReportPreview.h", false, "the reports know no preview"},
        {"gui/objects/TextDialog.cpp", "gui/printing/Drucken.h", true, "one window layer"},
        {"gui/printing/Drucken.cpp", "app/MainForm.h", false, "the window layer knows no shell"},
        {"app/MainForm.cpp", "gui/widgets/FontComboBox.h", true, "the shell reaches everything"},
        {"tessmet/Tessmet.cpp", "core/Units.h", false, "the libraries reach nothing of the program"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IncludeAllowed(QString::fromLatin1(c.file), QString::fromLatin1(c.include)), c.allowed)
            << c.file << " -> " << c.include << ": " << c.why;

    EXPECT_TRUE(IsWidgetsHeader(QStringLiteral("QWidget")));
    EXPECT_TRUE(IsWidgetsHeader(QStringLiteral("QtWidgets/QDialog")));
    EXPECT_FALSE(IsWidgetsHeader(QStringLiteral("QImage")));
    EXPECT_FALSE(MayUseWidgets(QStringLiteral("model/GraphText.cpp")));
    EXPECT_TRUE(MayUseWidgets(QStringLiteral("gui/document/MDIChild.cpp")));
    EXPECT_FALSE(MayUseWidgets(QStringLiteral("printing/PrintDialogs.cpp")));
    EXPECT_FALSE(MayUseWidgets(QStringLiteral("document/DesignView.cpp")));
}

// The scan itself finds what runs against the arrows in a tree laid out as ours,
// including files deep in the window layer's sub-folders.
TEST(Layering, ScanFindsIncludesAgainstTheArrows)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // Creates the folders first, since QFile does not. The lambda returns nothing, which
    // ASSERT_TRUE requires of the function it stands in.
    const auto write = [&](const QString& path, const QByteArray& text) {
        QDir(root.path()).mkpath(QFileInfo(path).path());
        QFile file(root.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // Only the second line is an offence; the first stays within printing.
    write("printing/PrintDialogs.cpp", "#include \"printing/PrintJob.h\"\n#include \"gui/printing/Drucken.h\"\n");
    write("document/DesignView.cpp", "// a view\n#include <QWidget>\n");
    write("gui/objects/TextDialog.cpp", "#include \"gui/widgets/SpinFields.h\"\n#include <QDialog>\n"
                                        "#include \"app/MainForm.h\"\n");
    // The shell may include gui and use widgets, so this file must not appear in the result.
    write("app/MainForm.cpp", "#include \"gui/document/MDIChild.h\"\n#include <QMainWindow>\n");

    // Keyed by place, so the comparison does not depend on the order in which the directory
    // iterator delivers the files.
    std::map<std::string, std::string> found;
    for (const TViolation& v : CheckSources(root.path()))
        found[v.where.toStdString()] = v.include.toStdString();
    const std::map<std::string, std::string> expected = {
        {"printing/PrintDialogs.cpp:2", "gui/printing/Drucken.h"},
        {"document/DesignView.cpp:2", "QWidget"},
        {"gui/objects/TextDialog.cpp:3", "app/MainForm.h"},
    };
    EXPECT_EQ(found, expected);
}

TEST(Layering, NoIncludeRunsAgainstTheArrows)
{
    // Runs over the real sources. ADD_FAILURE does not stop the test, so one run lists every
    // offending include.
    for (const TViolation& v : CheckSources(QStringLiteral(TV_REPO_DIR)))
        ADD_FAILURE() << v.where.toStdString() << ": #include " << v.include.toStdString()
                      << " runs against the folders' arrows";
}

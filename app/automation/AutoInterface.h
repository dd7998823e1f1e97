#pragma once
// The bodies of the automation methods that deal with the program, label files,
// printing and the object list. They act on the one main window and its active label
// window; each sets its out-values itself, reports every outcome as a result code
// (EResult) and raises nothing of its own. The method frames (TTrivanta14Impl) run
// them; tests call them directly, without a bus.
//
// Shared rules: a method that needs a label and finds no active label window answers
// eError; an object index below 0 or not below the object count answers
// eInvalidIndex; the checks run in the order label, index, kind. In the Set methods a
// long or short of -1, a double within 0.001 of -1 and an empty text leave a property
// unchanged. Numbers that are not finite and texts too long for a label file answer
// eInvalidData and change nothing. A change redraws the label and makes no undo step.

#include <QString>

class TEtikette;
class TMDIChild;
class TMainForm;

class TAutoInterface {
public:
    explicit TAutoInterface(TMainForm& form) : m_form(form) {}

    // --- Program.
    void VersionNr(QString& Value) const;
    // The automation date (days since 30.12.1899) of the version.
    void VersionDate(double& Value) const;
    // The program's folder with a trailing "/".
    void PrgPath(QString& Value) const;
    // The settings' label folder ("Etikettenpfad") and image folder ("Grafikpfad").
    void LabelPath(QString& Value) const;
    void ImagePath(QString& Value) const;
    // WindowState 0 while the show-main-window setting is off, else 1 minimised,
    // 3 maximised, 2 otherwise; Quiet the quiet flag; CurrentLabel the active label's
    // file (empty without one).
    void GetPrgState(int& WindowState, short& Quiet, QString& CurrentLabel) const;
    // WindowState 0 hides, 1 minimises, 2 restores, 3 maximises, 4..7 restore and place
    // on a half of the screen; -1 and values outside 0..7 change nothing. A Quiet other
    // than -1 sets the quiet flag.
    void SetPrgState(int WindowState, short Quiet);

    // --- Files.
    // A relative name is taken in the label folder. -6 for another extension than
    // ".tv"/".tvx" (also for an empty name), -1 for a missing file; then every label
    // window is closed (and destroyed, its lock gone) and the file opened: 0, -2 when
    // the lock was refused, -5 when the label did not load.
    void FileOpen(const QString& Filename, short ReadOnly, short Force, int& Result);
    // Closes every label window; the closed ones are gone (locks too) on return.
    void FileClose();
    void FileSave(int& Result);
    // A relative name is taken in the label folder; an empty one asks (quiet: -5).
    void FileSaveAs(const QString& Filename, int& Result);

    // --- Printing: the active label's print run, silent, on the named printer (empty:
    // the label's standard printer, else the default printer). A run that stopped at
    // the input rules answers -5.
    void FilePrint(const QString& Printer, int Labels, int Copies, int EmptyLabels, int& Result);

    // --- Object list.
    // -1 without a label.
    void GetObjCount(int& Count) const;
    // The first object named so (ignoring case); the fixed elements give -3, -2, -1;
    // -1 for no match or without a label.
    void FindObj(const QString& Name, int& Index) const;
    void DeleteObject(int Index, int& Result);
    void GetBaseObjData(int Index, QString& Name, int& Type, double& XPosMm, double& YPosMm, double& XSizeMm,
                        double& YSizeMm, short& Printable, short& BlackCovering, int& Result) const;
    // Sizes change only images, lines, circles and boxes; a name another object bears
    // (ignoring case) gives this object a default name instead.
    void SetBaseObjData(int Index, const QString& Name, double XPosMm, double YPosMm, double XSizeMm, double YSizeMm,
                        short Printable, short BlackCovering, int& Result);
    // Type 0..5 appends a text, barcode, image, circle, line or box, then sets its base
    // data; Index the new object's index. Any other Type: -8, nothing made, Index
    // untouched.
    void AddObject(const QString& Name, int Type, double XPosMm, double YPosMm, double XSizeMm, double YSizeMm,
                   short Printable, short BlackCovering, int& Index, int& Result);

    // --- Zoom of the active label window.
    void ZoomAutoFit(int& Result);
    // Factor in percent; the document keeps the zoom within its table (25 % to 500 %).
    void Zoom(int Factor, int& Result);

private:
    TMDIChild* ActiveWindow() const;
    // The active label's document; null (and Result -5) without one.
    TEtikette* ActiveLabel(int& Result) const;
    // The object list's index check: true when valid, else Result -7.
    static bool CheckIndex(const TEtikette& label, int index, int& Result);
    // A label-file name as the label folder makes it.
    QString ResolveLabelName(const QString& fileName) const;

    TMainForm& m_form;
};

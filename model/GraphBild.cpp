/*
 * Carries a picture from its file to the design view, the label file and the printer. LoadImage
 * fills the loaded picture, and from it ApplyTransforms makes the display picture and
 * MakeDotPicture the picture in printer dots, so no transform is applied on top of another. Draw
 * takes its source from ViewPicture, which keeps the dots until the box size or resolution differs
 * or ApplyTransforms drops them. WriteZpl makes the job's graphic on the first item's first column
 * and afterwards recalls it by the stored name, so that call has to come before the others of a
 * job.
 */
#include "model/GraphBild.h"

#include "core/PrintableName.h"
#include "core/Services.h"
#include "core/TraceThread.h"
#include "core/TranslatedText.h"
#include "core/Units.h"
#include "core/ValueText.h"
#include "core/XmlAttribute.h"
#include "core/ZwEinstellungen.h"
#include "data/ParseNode.h"
#include "labelfile/ObjectXml.h"
#include "model/DrawHelpers.h"
#include "model/LabelContext.h"
#include "model/ObjectDialogs.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/MessageBox.h"
#include "printing/PrintJob.h"
#include "printing/ZplHelpers.h"
#include "printing/ZwPrinter.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace {

// A missing picture stays missing in the copy; otherwise the copy owns a TDibGraphic object of its
// own, so freeing either owner's pictures leaves the other's pointer valid.
std::unique_ptr<TDibGraphic> CopyOf(const std::unique_ptr<TDibGraphic>& picture)
{
    return picture ? std::make_unique<TDibGraphic>(*picture) : nullptr;
}

// Asked anew on each load, so a changed folder setting takes effect with the next LoadImage.
// Without program settings, relative names are resolved against the user's home folder.
QString ImageFolder()
{
    if (const TZwEinstellungen* settings = ProgramSettings())
        return settings->GetGrafikpfad();
    return QDir::homePath();
}

}  // namespace

TGraphBild::TGraphBild(TLabelContext* owner) : TGraphAtom(owner)
{
    SetType(TGraphAtomType::eGraphic);
    SetPrintable(true);
}

TGraphBild::TGraphBild(const TGraphBild& other) : TGraphAtom(other)
{
    CopyOwn(other);
}

TGraphBild& TGraphBild::operator=(const TGraphBild& other)
{
    // Without this test a self-assignment would lose the pictures: CopyOwn frees the target's
    // images before it reads the source's.
    if (&other == this)
        return *this;
    TGraphAtom::operator=(other);
    CopyOwn(other);
    return *this;
}

void TGraphBild::CopyOwn(const TGraphBild& other)
{
    m_sFileName = other.m_sFileName;
    m_sPrintGraphicName = other.m_sPrintGraphicName;
    m_bFixedRelation = other.m_bFixedRelation;
    m_bStutzen = other.m_bStutzen;
    m_dDrehen = other.m_dDrehen;
    m_bSpiegelnHorizontal = other.m_bSpiegelnHorizontal;
    m_bSpiegelnVertikal = other.m_bSpiegelnVertikal;
    m_bInvertieren = other.m_bInvertieren;
    m_bDither = other.m_bDither;
    m_bQuantisieren = other.m_bQuantisieren;
    m_iPrintResolution = other.m_iPrintResolution;
    m_pictureFault = other.m_pictureFault;
    m_sImageFilePath = other.m_sImageFilePath;
    // Also drops the cached view dots, which are not replaced below. They were made with the
    // former flags, and ViewPicture, which compares only size and resolution, could otherwise go
    // on showing them.
    FreeImages();
    m_pLoadedImage = CopyOf(other.m_pLoadedImage);
    m_pDisplayImage = CopyOf(other.m_pDisplayImage);
    m_pPrintImage = CopyOf(other.m_pPrintImage);
}

TGraphBild::~TGraphBild()
{
    FreeImages();
}

// ---------------------------------------------------------------------------------
// Picture

void TGraphBild::SetFileName(const QString& name, bool load)
{
    m_sFileName = name;
    if (load)
        LoadImage();
}

// With apply false a caller can set several values and pay for one transform at the end. Until
// ApplyTransforms runs, the display picture and the cached view dots keep the former look, while a
// newly made print picture already follows the new value, since MakeDotPicture reads the members
// directly. The setters below work the same way.
void TGraphBild::SetStutzen(bool value, bool apply)
{
    m_bStutzen = value;
    if (apply)
        ApplyTransforms();
}

void TGraphBild::SetDrehen(double degrees, bool apply)
{
    m_dDrehen = degrees;
    if (apply)
        ApplyTransforms();
}

void TGraphBild::SetSpiegelnHorizontal(bool value, bool apply)
{
    m_bSpiegelnHorizontal = value;
    if (apply)
        ApplyTransforms();
}

void TGraphBild::SetSpiegelnVertikal(bool value, bool apply)
{
    m_bSpiegelnVertikal = value;
    if (apply)
        ApplyTransforms();
}

void TGraphBild::SetInvertieren(bool value, bool apply)
{
    m_bInvertieren = value;
    if (apply)
        ApplyTransforms();
}

void TGraphBild::SetDither(bool value, bool apply)
{
    m_bDither = value;
    if (apply)
        ApplyTransforms();
}

void TGraphBild::SetQuantisieren(bool value, bool apply)
{
    m_bQuantisieren = value;
    if (apply)
        ApplyTransforms();
}

// Drops the pictures and the work bitmaps but leaves the file name, the flags, the fault and the
// print graphic's name as they are. Pointers handed out earlier by the picture getters are invalid
// afterwards.
void TGraphBild::FreeImages()
{
    m_pLoadedImage.reset();
    m_pDisplayImage.reset();
    m_pPrintImage.reset();
    m_pViewImage.reset();
    m_pGreenBitmap.reset();
    m_pScaledBitmap.reset();
}

// Everything from the former file is cleared first, so each early return leaves the object with no
// picture rather than the old one.
void TGraphBild::LoadImage()
{
    FreeImages();
    m_pictureFault = TPictureFault::None;
    m_sImageFilePath.clear();
    if (m_sFileName.isEmpty())
        return;
    // A name of blanks only passes the test above and becomes empty here; it is then not expanded,
    // so it does not turn into the image folder itself.
    QString path = m_sFileName.trimmed();
    if (!path.isEmpty())
        path = ExpandRelativePath(path, ImageFolder());
    // Stored before the load is tried, because the print warning names this resolved path when the
    // load has failed.
    m_sImageFilePath = path;
    const TDibGraphic* picture = TBitmapHelper::LoadGraphic(path, &m_pictureFault);
    if (!picture)
        return;
    // The object works on its own copy and does not free the pointer it was given.
    m_pLoadedImage = std::make_unique<TDibGraphic>(*picture);
    ApplyTransforms();
}

// Starts from the loaded picture each time, so settings do not add up: applying a rotation of 90
// twice gives 90, not 180. Without a loaded picture nothing happens; flags set by then take effect
// when LoadImage calls this method.
void TGraphBild::ApplyTransforms()
{
    if (!m_pLoadedImage)
        return;
    if (!m_pDisplayImage)
        m_pDisplayImage = std::make_unique<TDibGraphic>();
    // The design view's dots are made anew with the transforms.
    m_pViewImage.reset();
    QString reason;
    // A failed transform does not touch m_pictureFault, which tells only of the load; the failure
    // is seen in the trace and in the substituted picture.
    if (!TBitmapHelper::TransformGraphic(m_pLoadedImage.get(), m_pDisplayImage.get(), m_bStutzen, m_bInvertieren,
                                         m_bSpiegelnHorizontal, m_bSpiegelnVertikal, m_dDrehen, m_bDither,
                                         m_bQuantisieren, &reason)) {
        // As for a file that cannot be read: the missing picture, and the reason traced.
        WriteTrace(1, QStringLiteral("W"), QStringLiteral("Graphic"),
                   QStringLiteral("%1: %2").arg(PrintableName(m_sFileName), reason));
        *m_pDisplayImage = TBitmapHelper::ToBlackAndWhite(TBitmapHelper::MissingPicture(), false, false);
    }
}

// Works from the loaded picture and changes no member, so the design view can call it without
// disturbing a print picture. The box size is turned into dots first, and the transform then
// resizes to exactly that size.
std::unique_ptr<TDibGraphic> TGraphBild::MakeDotPicture(int dpi, bool rotated) const
{
    if (!m_pLoadedImage)
        return nullptr;
    int w = MmToDots(GetWidth(), dpi);
    int h = MmToDots(GetHeight(), dpi);
    double angle = m_dDrehen;
    bool mirrorHorizontal = m_bSpiegelnHorizontal;
    bool mirrorVertical = m_bSpiegelnVertikal;
    if (rotated) {
        // The job turns the label a quarter turn clockwise on the printer, so the
        // picture is made a quarter turn counter-clockwise. Mirroring follows the turn,
        // so the two mirror axes trade places: left-right on the label is top-bottom in
        // the turned picture.
        angle -= 90.0;
        // Keeps the angle from going negative: 0 becomes -90 and then 270, 45 becomes 315, while
        // 90 becomes 0 and needs no correction.
        if (angle < 0)
            angle += 360.0;
        // The turned picture needs the turned box: 400 x 240 dots on the label become 240 x 400
        // here.
        std::swap(w, h);
        std::swap(mirrorHorizontal, mirrorVertical);
    }
    // A box below one printer dot has nothing to print; unresized, the whole picture
    // would be printed instead.
    if (w <= 0 || h <= 0)
        return nullptr;
    // Checked before any picture is made. This and a failed transform below throw the same
    // exception type, so callers handle both in one place: WriteZpl reports an error to the job,
    // ViewPicture falls back to the display picture.
    if (!TBitmap::SizeAllowed(w, h))
        throw EOutOfResources(QStringLiteral("Print picture of %1 x %2 dots is too large").arg(w).arg(h));
    auto picture = std::make_unique<TDibGraphic>();
    QString reason;
    if (!TBitmapHelper::TransformGraphicToSize(m_pLoadedImage.get(), picture.get(), m_bStutzen, m_bInvertieren,
                                               mirrorHorizontal, mirrorVertical, angle, m_bDither, m_bQuantisieren, w,
                                               h, &reason))
        throw EOutOfResources(QStringLiteral("Print picture: %1").arg(reason));
    return picture;
}

void TGraphBild::PreparePrintImage(int dpi, bool rotated)
{
    if (!m_pLoadedImage)
        return;
    // Emptied before the new picture is made, so that an exception from MakeDotPicture leaves no
    // print picture instead of an outdated one.
    m_pPrintImage.reset();
    m_pPrintImage = MakeDotPicture(dpi, rotated);
}

// ---------------------------------------------------------------------------------
// Design view

const TDibGraphic* TGraphBild::ViewPicture(bool& dots)
{
    dots = false;
    if (!m_pLoadedImage || !m_pDisplayImage)
        return m_pDisplayImage.get();
    const TLabelContext* label = GetEtikette();
    const int code = label ? label->GetLabelDpiCode() : -1;
    // Without a label, or with a negative code, resolution index 2 is used, so the cast to an
    // unsigned byte never sees a negative value.
    const int dpi = ResolutionIndexToDpi(std::uint8_t(code < 0 ? 2 : code));
    const QSize size(MmToDots(GetWidth(), dpi), MmToDots(GetHeight(), dpi));
    // Below one dot nothing prints, so nothing shows.
    if (size.width() <= 0 || size.height() <= 0)
        return nullptr;
    // The transform flags are not compared here; the cache stays right for them because
    // ApplyTransforms drops it. A caller that changes a flag without applying it therefore still
    // gets the former dots.
    if (m_pViewImage && m_iViewDpi == dpi && m_pViewImage->size() == size) {
        dots = true;
        return m_pViewImage.get();
    }
    m_pViewImage.reset();
    try {
        // Never turned, whatever the job's orientation, because the design view shows the label
        // upright. After a failure nothing is cached, so the next call tries again.
        m_pViewImage = MakeDotPicture(dpi, false);
    } catch (const EOutOfResources&) {
        // Too large to print (the job says so): the picture as transformed stands in.
        return m_pDisplayImage.get();
    }
    m_iViewDpi = dpi;
    dots = m_pViewImage != nullptr;
    return m_pViewImage.get();
}

// Modes 0 and 2 draw the picture and, for a selected object, the tracking frame; modes 1 and 2 add
// the mouse-over frame. Mode 2 thus does both in one call, with the mouse-over frame on top.
void TGraphBild::Draw(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom, std::uint8_t mode)
{
    TV_ASSERT(bitmap, "bitmap");
    // The picture is drawn into a box of positive size.
    TRect box = PixelBox(GetBox(false), scrollX, scrollY, zoom);
    NormalizeRect(box);
    if ((mode == 0 || mode == 2) && m_pDisplayImage && !m_pDisplayImage->isNull()) {
        // Only the part of the box inside the bitmap is scaled: the work bitmaps never
        // grow beyond the design view, however large the box. Each of its pixels comes
        // from the same picture pixels as in the whole scaled box.
        const TRect visible(std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, bitmap->Width()),
                            std::min(box.bottom, bitmap->Height()));
        // Either value is zero or negative when the box lies outside the bitmap; the test below
        // then skips making the dots and scaling them.
        const int w = visible.Width(), h = visible.Height();
        // What the printer prints: the picture made in the label's dots, as the job makes
        // it, scaled for the zoom dot by dot, so that a dithered picture keeps its
        // pattern. Made only for a box in view; a box below one dot has no picture, as
        // nothing prints there.
        bool dots = false;
        const TDibGraphic* picture =
            (box.Width() > 0 && box.Height() > 0 && w > 0 && h > 0) ? ViewPicture(dots) : nullptr;
        // In GDI terms, the first mode simply leaves out or repeats whole rows and columns, which
        // keeps dots pure, while the second favours black when shrinking, so thin lines of the
        // display picture survive.
        const TStretchMode stretch = dots ? smColorOnColor : smBlackOnWhite;
        if (picture) {
            const TRect area(0, 0, w, h);
            // The whole box seen from the visible part's corner. With a box from -30 to 170 and a
            // bitmap 100 wide, the visible part is 0 to 100 and this runs from -30 to 170 on a
            // work bitmap 100 wide: the canvas cuts off both ends and the scale stays that of the
            // full box.
            const TRect whole(box.left - visible.left, box.top - visible.top, box.right - visible.left,
                              box.bottom - visible.top);
            if (!m_pScaledBitmap)
                m_pScaledBitmap = std::make_unique<TBitmap>();
            if (GetPrintable()) {
                m_pScaledBitmap->SetSize(w, h);
                m_pScaledBitmap->Canvas()->CopyMode = SRCCOPY;
                m_pScaledBitmap->Canvas()->StretchMode = stretch;
                m_pScaledBitmap->Canvas()->StretchDraw(whole, *picture);
            } else {
                // Not printable: the picture's ink is shown green.
                if (!m_pGreenBitmap)
                    m_pGreenBitmap = std::make_unique<TBitmap>();
                m_pGreenBitmap->SetSize(w, h);
                m_pGreenBitmap->Canvas()->CopyMode = SRCCOPY;
                m_pGreenBitmap->Canvas()->StretchMode = stretch;
                m_pGreenBitmap->Canvas()->StretchDraw(whole, *picture);
                // Two bitmaps are needed: BrushCopy reads the scaled picture from the green work
                // bitmap and writes it here with black replaced by the brush colour.
                m_pScaledBitmap->SetSize(w, h);
                TCanvas* scaled = m_pScaledBitmap->Canvas();
                scaled->Brush.Style = bsSolid;
                scaled->Brush.Color = clGreen;
                scaled->CopyMode = SRCCOPY;
                scaled->BrushCopy(area, m_pGreenBitmap.get(), area, clBlack);
            }
            // AND: white parts of the picture leave what lies beneath.
            TCanvas* canvas = bitmap->Canvas();
            // The canvas belongs to the caller's bitmap, so its copy mode is put back after the
            // AND; otherwise whatever is drawn next would be combined the same way.
            const TCopyMode copyMode = canvas->CopyMode;
            canvas->CopyMode = SRCAND;
            canvas->Draw(visible.left, visible.top, m_pScaledBitmap.get());
            canvas->CopyMode = copyMode;
        }
        // The whole box counts as changed even when no picture was drawn in it, for example
        // because the box is below one dot.
        UniteRect(dirty, box);
        if (IsInSelection())
            DrawTrackingFrame(bitmap, dirty, scrollX, scrollY, zoom);
    }
    if ((mode == 1 || mode == 2) && IsMouseOver())
        DrawMouseOverFrame(bitmap->Canvas(), dirty, box);
}

void TGraphBild::DrawTrackingFrame(TBitmap* bitmap, TRect& dirty, int scrollX, int scrollY, double zoom)
{
    DrawTrackingBox(bitmap, dirty, scrollX, scrollY, zoom);
}

bool TGraphBild::OffersPropertiesDialog() const { return true; }

bool TGraphBild::ShowPropertiesDialog() { return ShowBildDialog(this) == mrOk; }

TGraphAtom* TGraphBild::Clone(TGraphObjPtrVectType& target, TLabelContext* owner)
{
    return CloneObject(*this, target, owner);
}

void TGraphBild::SetFixedRelation(bool fixed) { m_bFixedRelation = fixed; }

bool TGraphBild::GetFixedRelation() const { return m_bFixedRelation; }

// Only a repaint is requested; the frame itself comes from Draw, which asks IsMouseOver. Leaving
// works the same way.
void TGraphBild::OnMouseEnter(TBitmap*, TRect&, int, int, int, int, double) { InvalidateMainView(); }

void TGraphBild::OnMouseLeave(TBitmap*, TRect&, int, int, int, int, double) { InvalidateMainView(); }

bool TGraphBild::GetInfoTexts(QString& caption1, QString& caption2, QString& caption3, QString& caption4,
                              QString& value1, QString& value2, QString& value3, QString& value4, bool tracking) const
{
    GetPositionSizeInfo(tracking, caption1, caption2, value1, value2);
    caption3 = GetTranslatedText("IDT_GRAFIKNAME");
    // The name as entered, not the resolved path. The fourth pair is cleared because the strings
    // are the caller's and may still hold other text.
    value3 = m_sFileName;
    caption4.clear();
    value4.clear();
    return true;
}

// ---------------------------------------------------------------------------------
// Label file

void TGraphBild::SaveOwnXml(IXMLobjectType object)
{
    IXMLgraphimageType image = AddOwnElement<TXMLgraphimageType>(object, "graphimage");
    if (!image)
        return;
    image->Set_filename(m_sFileName);
    image->Set_fixedrelation(BoolToText(m_bFixedRelation));
    image->Set_stutzen(BoolToText(m_bStutzen));
    image->Set_drehen(DoubleToText(m_dDrehen));
    image->Set_spiegelnhorizontal(BoolToText(m_bSpiegelnHorizontal));
    image->Set_spiegelnvertikal(BoolToText(m_bSpiegelnVertikal));
    image->Set_invertieren(BoolToText(m_bInvertieren));
    image->Set_dither(BoolToText(m_bDither));
    image->Set_quantisieren(BoolToText(m_bQuantisieren));
}

bool TGraphBild::LoadOwnXml(IXMLNode object, const QString& fileVersion)
{
    // Any exception counts as a failed load. Members set before it keep their new values, so false
    // does not mean the object is unchanged.
    try {
        const pugi::xml_node image = GetOwnElement(object, "graphimage");
        if (!image)
            return false;
        auto attr = [&image](const char* name) { return ReadXmlAttribute(image, QString::fromLatin1(name)); };
        m_sFileName = attr("filename");
        m_bStutzen = TextToBool(attr("stutzen"), false);
        m_bSpiegelnHorizontal = TextToBool(attr("spiegelnhorizontal"), false);
        m_bSpiegelnVertikal = TextToBool(attr("spiegelnvertikal"), false);
        m_bInvertieren = TextToBool(attr("invertieren"), false);
        m_bDither = TextToBool(attr("dither"), false);
        m_bQuantisieren = TextToBool(attr("quantisieren"), false);
        m_dDrehen = TextToDouble(attr("drehen"));
        // Has to follow the flags and the angle, which it applies to the picture, and precede the
        // aspect-ratio test below, which needs the display picture's size.
        LoadImage();
        if (fileVersion >= QLatin1String("1.2")) {
            m_bFixedRelation = TextToBool(attr("fixedrelation"), false);
        } else {
            // Older files did not store the flag: a box of the picture's own aspect
            // ratio was kept in it.
            const double a = GetHeight() != 0 ? GetWidth() / GetHeight() : 0.0;
            double b = 0.0;
            if (m_pDisplayImage && m_pDisplayImage->height() != 0)
                b = double(m_pDisplayImage->width()) / double(m_pDisplayImage->height());
            // A 40 x 30 box with a 400 x 300 picture gives 1.333 on both sides, so the flag is
            // set; a 400 x 200 picture gives 2.0 and clears it. Without a picture b is 0, and a
            // box of ordinary shape ends up without the flag.
            SetFixedRelation(std::abs(a - b) < 0.01);
        }
        return true;
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------------------------
// Printer code

void TGraphBild::AddPictureFaultWarning(TPrintJob* job) const
{
    // The job prints the missing-picture image in the picture's place: whoever prints
    // decides whether the label may go out so.
    const char* key = m_pictureFault == TPictureFault::Unreadable    ? "IDT_BILDDATEIFEHLT"
                      : m_pictureFault == TPictureFault::NotAPicture ? "IDT_BILDDATEIKEINBILD"
                                                                     : nullptr;
    // No message when the load reported no fault, which includes an object without a file name.
    if (!key)
        return;
    const QString text = FormatTranslatedText(QString::fromLatin1(key), {PrintableName(m_sImageFilePath)});
    job->AddMessage(TPrintJobMessage(TPrintJobMessage::pmWarning, text, true));
    WriteTrace(3, QStringLiteral("W"), QStringLiteral("PrintSelf"), GetName() + QStringLiteral("/MissingPicture"));
}

void TGraphBild::WriteZpl(TPrintJob* job, TZwPrinter* printer, int column)
{
    if (!GetPrintable()) {
        WriteTrace(6, QStringLiteral("I"), QStringLiteral("PrintSelf"), GetName() + QStringLiteral("/NotPrintable"));
        return;
    }
    TV_ASSERT(job, "pPrintJob");
    TV_ASSERT(printer, "pPrinter");
    const std::uint8_t orientation = job->GetOrientation();
    const bool rotated = orientation == 2 || orientation == 4;
    // Runs once per job, on the first item in the first column; other labels and columns reuse the
    // name and resolution stored here.
    if (job->IsFirstItem() && column == 1) {
        AddPictureFaultWarning(job);
        // Cleared before anything can fail: a name left from an earlier job would otherwise be
        // recalled although this job holds no such graphic.
        m_sPrintGraphicName.clear();
        m_iPrintResolution = printer->GetDpi();
        try {
            // Orientations 2 and 4 use the same turned picture.
            PreparePrintImage(m_iPrintResolution, rotated);
        } catch (const EOutOfResources&) {
            AddGraphicTooLargeError(job);
            WriteTrace(3, QStringLiteral("W"), QStringLiteral("PrintSelf"), GetName() + QStringLiteral("/TooLarge"));
            return;
        }
        // Empty here means that there is no loaded picture or that the box is below one dot.
        if (m_pPrintImage && !m_pPrintImage->isNull()) {
            m_sPrintGraphicName = AddJobGraphic(job, m_pPrintImage.get());
            // The picture is needed only until the job has its graphic; from here on the name is
            // enough.
            m_pPrintImage.reset();
        } else {
            // Without a picture there is no graphic to make: the object is left out of
            // the job, which says so, rather than the whole run failing.
            m_pPrintImage.reset();
            const QString text = FormatTranslatedText(QStringLiteral("IDT_BILDNICHTDRUCKBAR"), {GetName()});
            job->AddMessage(TPrintJobMessage(TPrintJobMessage::pmWarning, text));
            WriteTrace(3, QStringLiteral("W"), QStringLiteral("PrintSelf"), GetName() + QStringLiteral("/NoPicture"));
        }
    }
    // Also the way out for later labels when the first one was too large or had no picture: the
    // name stayed empty, so they add no line and repeat no message.
    if (m_sPrintGraphicName.isEmpty())
        return;
    // ^FWN sets the normal field orientation, since any quarter turn is already in the picture's
    // dots and must not be made a second time. The origin uses the resolution at which the graphic
    // was made.
    const QString line = GetZplFieldOrigin(m_iPrintResolution, column, orientation, job->GetHorizMirror(), 0, 0, false,
                                           0.0, false, 0.0) +
                         QStringLiteral("^FWN") + GetZplFieldReverse() + ZplRecallGraphic(m_sPrintGraphicName);
    job->AddLine(line);
    WriteTrace(6, QStringLiteral("I"), QStringLiteral("PrintSelf"), GetName() + QStringLiteral("/Command=") + line);
}

#pragma once
// Small labels built in code for the tests of the document's services: texts and
// barcodes with the content kind, data and font the test names, appended to a
// document that owns them.

#include "barcode/GraphBarcode.h"
#include "document/Etikette.h"
#include "model/DataField.h"
#include "model/GraphText.h"

#include <QString>

namespace tvtest {

// A printer font the printer can count in, and a screen font.
inline const QString kScalablePrinterFont = QStringLiteral("$ZebraFont0$");
inline const QString kScreenFont = QStringLiteral("DejaVu Sans");

// A text of the kind: the data is the fixed or typed-in text, the counter's start
// value or the formula (given to its tree too). Stored without refitting.
TGraphText* AddTextField(TEtikette& doc, const QString& name, TDataFieldTyp type, const QString& data,
                         const QString& font = kScalablePrinterFont);
// A barcode of the symbology (Code 39 unless told) with the same content rules.
TGraphBarcode* AddBarcodeField(TEtikette& doc, const QString& name, TDataFieldTyp type, const QString& data,
                               TBarcodeType symbology = 4);
// A formula text: FIELD reads of the names joined by CONCAT, or the formula itself
// when no names are given.
TGraphText* AddFormula(TEtikette& doc, const QString& name, const QString& formula);
// "CONCAT(FIELD("a"), FIELD("b"), ...)", or "FIELD("a")" for one name.
QString ReadsFormula(const QStringList& names);

}  // namespace tvtest

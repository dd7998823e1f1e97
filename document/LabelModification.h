#pragma once
// One object change of the command line ("-object NAME key=value ..."), handed to the
// document by value. Every changeable property carries a given-flag: the getters
// return it and fill the value; the setters set the value and the flag. A new change
// has an empty name, nothing given, empty texts and zero numbers.

#include "barcode/GraphBarcode.h"

#include <QString>

// A value with the flag whether it was given.
template <class T>
class TGivenValue {
public:
    bool Get(T& value) const
    {
        value = m_Value;
        return m_bGiven;
    }
    void Set(const T& value)
    {
        m_Value = value;
        m_bGiven = true;
    }

private:
    bool m_bGiven = false;
    T m_Value{};
};

class TLabelModification {
public:
    QString GetName() const { return m_Name; }
    void SetName(const QString& name) { m_Name = name; }

    // A missing object is no error.
    bool IsOptional() const { return m_bOptional; }
    void SetOptional(bool optional) { m_bOptional = optional; }

    bool GetData(QString& data) const { return m_Data.Get(data); }
    void SetData(const QString& data) { m_Data.Set(data); }
    bool GetPrintable(bool& printable) const { return m_Printable.Get(printable); }
    void SetPrintable(bool printable) { m_Printable.Set(printable); }
    bool GetMask(QString& mask) const { return m_Mask.Get(mask); }
    void SetMask(const QString& mask) { m_Mask.Set(mask); }
    bool GetIncrement(int& increment) const { return m_Increment.Get(increment); }
    void SetIncrement(int increment) { m_Increment.Set(increment); }
    bool GetBarcodeType(TBarcodeType& type) const { return m_BarcodeType.Get(type); }
    void SetBarcodeType(TBarcodeType type) { m_BarcodeType.Set(type); }
    bool GetModuleWidth(int& moduleWidth) const { return m_ModuleWidth.Get(moduleWidth); }
    void SetModuleWidth(int moduleWidth) { m_ModuleWidth.Set(moduleWidth); }

    // The command line was split in full-transparent mode: the data and mask values
    // had their backslashes doubled, so that unescaping them gives the split text back.
    bool GetFullTransp() const { return m_bFullTransp; }
    void SetFullTransp(bool fullTransp) { m_bFullTransp = fullTransp; }

private:
    QString m_Name;
    bool m_bOptional = false;
    TGivenValue<QString> m_Data;
    TGivenValue<bool> m_Printable;
    TGivenValue<QString> m_Mask;
    TGivenValue<int> m_Increment;
    TGivenValue<TBarcodeType> m_BarcodeType;
    TGivenValue<int> m_ModuleWidth;
    bool m_bFullTransp = false;
};

#pragma once
// The list of configured label printers. It owns its printers, loads itself from the
// registry when created and saves itself there when destroyed; no other operation
// saves by itself (the printer dialogs save after each change). A save writes only the
// printers this program added, removed or changed since it last read or wrote the
// list, onto the list as the store holds it at that moment (StoredListMerge.h), so
// that another program's changes stored meanwhile (a configuration import, another
// printer changed) stay. A store that holds no list yet gets the whole list, also an
// empty one; after an import from an INI file the whole list replaces the stored one.
//
// Stored form, in the registry below "SOFTWARE\Zelvorn\TrivaNTA" and in INI files as
// sections of the same names: "Printer" holds "Anzahl" (the count) and "Version";
// beside it "Printer1" .. "PrinterN" hold one printer each (values in
// ZwPrintersStore.cpp). Data older than version "1.9" have their models brought up to
// date through the model table "printerinfo.txt" (MapOldModel).

#include "platform/Registry.h"
#include "printing/StoredListMerge.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class TZwPrinter;

class TZwPrinters {
public:
    // The version written with the list; stored data of an older version are mapped.
    static constexpr const char* kVersion = "1.9";
    // At most this many printers are read from the registry or a file, so that a
    // damaged or hostile count cannot make every start slow.
    static constexpr int kMaxPrinters = 1000;

    // Loads the list from the registry.
    TZwPrinters();
    // Saves the list to the registry, then frees every printer.
    virtual ~TZwPrinters();
    TZwPrinters(const TZwPrinters&) = delete;
    TZwPrinters& operator=(const TZwPrinters&) = delete;

    int GetCount() const { return int(m_printers.size()); }
    // Null for an index outside 0 .. count - 1.
    TZwPrinter* GetPrinter(int index) const;
    // The first printer whose name equals name, both trimmed of blanks and control
    // characters at either end; the comparison keeps case. Null when there is none.
    TZwPrinter* FindPrinter(const QString& name) const;
    // The first printer flagged as default; null when none is.
    TZwPrinter* GetDefaultPrinter() const;
    // Flags the printer found by FindPrinter as the only default; false when none is found.
    bool SetDefaultPrinter(const QString& name);
    // Removes and frees the printer found by FindPrinter (closing any open connection);
    // when it was the default, the first remaining printer becomes the default. False
    // when none is found.
    bool DeletePrinter(const QString& name);
    // Appends a printer the caller created; the list owns it from then on.
    void Add(TZwPrinter* printer);
    // Frees every printer.
    void Clear();

    // Replaces the list by the one stored in the registry. A missing list leaves it empty.
    // Both loads read the entries in the order of their numbers, up to kMaxPrinters;
    // GetLeftOut tells how many entries the last load left out beyond that (a trace
    // line says so too).
    void LoadFromRegistry();
    int GetLeftOut() const { return m_leftOut; }
    // Writes what this program changed onto the stored list (see above) in one write
    // of the registry, removing every numbered printer key it does not write; an
    // unchanged list writes nothing. A failed write keeps the stored list, is traced and
    // gives false.
    bool SaveToRegistry() const;
    // Replaces the list by the one in an INI file; false (with the list emptied) when
    // the file does not exist.
    bool LoadFromIni(const QString& path);
    // Replaces the list stored in an INI file by this one in one write of the file. A
    // failed write leaves the file as it was, reports why (a message, or a trace line
    // while the program runs quiet) and gives false.
    bool SaveToIni(const QString& path) const;

    // Brings a model name of old stored data up to date through "printerinfo.txt": the
    // first model line (in file order) whose model is model, or else whose former names
    // hold it, gives dpi and width, and the line's model replaces model. False (nothing
    // changed) when no line matches or the table cannot be read.
    static bool MapOldModel(QString& model, int& dpi, int& width);
    // Whether a stored version is older than kVersion, comparing the dot-separated
    // numbers one by one ("1.10" is newer than "1.9"); an empty version is old.
    static bool IsOldVersion(const QString& version);

private:
    // The printers as stored entries, with the ids that stay with them in memory.
    std::vector<TIdentifiedEntry> Entries() const;
    // The changes that make the store hold these entries as the list.
    static QList<TRegistryChange> RegistryContent(const std::vector<TStoredEntry>& entries);
    // True (with the rest counted as left out) once the list is full.
    bool LeaveOutRest(const std::vector<int>& entries, std::size_t next, const QString& where);

    std::vector<std::unique_ptr<TZwPrinter>> m_printers;
    std::vector<quint64> m_ids;  // one per printer, in the same order
    quint64 m_nextId = 0;
    int m_leftOut = 0;
    mutable TStoredListState m_stored;
};

#pragma once
// The list of network ports, owned by the main window: loaded from the registry when
// made, saved when destroyed; exported to and imported from a configuration (INI) file.
//
// Registry (current user, below SOFTWARE\Zelvorn\TrivaNTA): key "Netport" with the
// integer "Anzahl"; beside it one key "Netport<i>" per port (i from 1) with the strings
// "Name", "Beschreibung", "Parameter". The INI file has the same in sections of the
// same names. A save replaces the stored list in one atomic write: a failed save keeps
// the list stored before. A list that did not change since it was last read from or
// written to the registry is not written, so that another program's list stored
// meanwhile (a configuration import) stays.

#include "platform/Registry.h"
#include "printing/ports/NetPort.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

class TNetPorts {
public:
    // At most this many ports are read from the registry or a file: the program names
    // new ports NET001..NET998, and a damaged or hostile file must not make every
    // start slow.
    static constexpr int kMaxPorts = 1000;

    TNetPorts();
    virtual ~TNetPorts();
    TNetPorts(const TNetPorts&) = delete;
    TNetPorts& operator=(const TNetPorts&) = delete;

    int GetCount() const { return int(m_ports.size()); }
    // Null for an index outside 0..count-1.
    TNetPort* GetPort(int index) const;
    // Names and addresses are compared trimmed and exactly.
    TNetPort* FindByName(const QString& name) const;
    TNetPort* FindByAddress(const QString& ipAddress) const;
    // Takes ownership.
    void Add(TNetPort* port);
    bool DeleteByName(const QString& name);
    // The first of NET001 .. NET998 not in use; false when all are.
    bool NewPortName(QString& name) const;
    void Clear();

    // The loads read the stored entries in the order of their numbers, up to kMaxPorts;
    // GetLeftOut tells how many entries the last load left out beyond that (a trace
    // line says so too).
    void LoadFromRegistry();
    int GetLeftOut() const { return m_leftOut; }
    // False (with an error line in the trace) when the write failed.
    bool SaveToRegistry();
    // False for a missing file (the list is emptied all the same).
    bool LoadFromIni(const QString& path);
    // False when the file could not be written: the reason is shown (in quiet runs
    // traced) and the file keeps what it held.
    bool SaveToIni(const QString& path);

private:
    // The list's values as the registry gets them.
    QList<TRegistryChange> RegistryContent() const;

    std::vector<TNetPort*> m_ports;
    int m_leftOut = 0;
    // The content as last read from or written to the registry; none when the list was
    // not read from there whole.
    std::optional<QList<TRegistryChange>> m_stored;
};

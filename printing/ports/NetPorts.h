#pragma once
// The list of network ports, owned by the main window: loaded from the registry when
// made, saved when destroyed; exported to and imported from a configuration (INI) file.
//
// Registry (current user, below SOFTWARE\Zelvorn\TrivaNTA): key "Netport" with the
// integer "Anzahl"; beside it one key "Netport<i>" per port (i from 1) with the strings
// "Name", "Beschreibung", "Parameter". The INI file has the same in sections of the
// same names. A save writes only the ports this program added, removed or changed since
// it last read or wrote the list, onto the list as the store holds it at that moment
// (StoredListMerge.h), in one atomic write: a failed save keeps the list stored before,
// and another program's changes stored meanwhile (a configuration import, another port)
// stay. A store without the list gets the whole list, also an empty one; after an
// import from an INI file the whole list replaces the stored one.

#include "platform/Registry.h"
#include "printing/StoredListMerge.h"
#include "printing/ports/NetPort.h"

#include <QList>
#include <QString>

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
    // The ports as stored entries, with the ids that stay with them in memory.
    std::vector<TIdentifiedEntry> Entries() const;

    std::vector<TNetPort*> m_ports;
    std::vector<quint64> m_ids;  // one per port, in the same order
    quint64 m_nextId = 0;
    int m_leftOut = 0;
    TStoredListState m_stored;
};

#pragma once
// Export and import of the whole configuration - settings ("Allgemein"), printers
// ("Printer", "Printer1", ...) and network ports ("Netport", "Netport1", ...) - to and
// from one INI file. The recent files and the language are not part of it.
//
// The export writes the three in turn and stops at the first that fails (each has
// reported its own error). The import reads only the containers whose section the
// file holds ("Allgemein", "Printer", "Netport"): a container whose section is missing
// stays as it is, since reading it would reset it to its defaults. It keeps each
// container's state in the registry before it reads the container from the file,
// reloads it from there when the file cannot be read and stops; when all were read,
// all three are saved to the registry at once, so that an abnormal end loses nothing.
// A file that holds none of the three sections is refused before anything changes.
//
// The main window's commands (ExtrasKonfigurationSpeichernExecute,
// ExtrasKonfigurationLadenExecute, ConfigFiles.cpp) ask for the file and confirm first.

#include <QString>

class TNetPorts;
class TZwEinstellungen;
class TZwPrinters;

// The file proposed to both dialogs: the program file's base name in lower case with
// ".ini", in the user's home folder.
QString ProposedConfigFile();

bool ExportConfiguration(const QString& fileName, TZwEinstellungen& settings, TZwPrinters& printers,
                         TNetPorts& ports);

enum class TConfigImport {
    Imported,    // the sections the file holds read, all three saved to the registry
    NotRead,     // no such file, or a container could not be read: it and those after it are as before
    NoSections,  // refused: the file holds none of the sections; nothing changed
};
// The printers and ports the file held beyond what is read (TZwPrinters::kMaxPrinters,
// TNetPorts::kMaxPorts); 0 for a list the file did not hold.
struct TConfigLeftOut {
    int printers = 0;
    int ports = 0;
};
TConfigImport ImportConfiguration(const QString& fileName, TZwEinstellungen& settings, TZwPrinters& printers,
                                  TNetPorts& ports, TConfigLeftOut* leftOut = nullptr);

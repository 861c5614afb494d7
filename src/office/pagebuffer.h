#pragma once
// HTML page templates with named variables. A variable is written in the template as "<#",
// its name and ">" (the variable MIC as <#MIC>); names are compared ignoring letter case.
//
// Values enter the page HTML-escaped (&, <, >, "), except LINEAS, whose blocks were escaped as
// they were filled. Page files are UTF-8 with a byte-order mark, so a browser reads them right
// whatever charset the stored template declares.
//
// Showing and printing go through the page service (ServicioPaginas): the core only writes the
// file; the forms library installs the desktop's opener and the printer, tests install
// recorders or a PDF printer.

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace dravolt {

// Error codes of PrintContent ("Se produjo el error " and the code).
inline constexpr int ERROR_PAGINA_NO_ESCRITA = 2;
inline constexpr int ERROR_SIN_IMPRESORA = 31;
inline constexpr int ERROR_IMPRESORA_RECHAZO = 32;

struct ServicioPaginas {
    // Opens the page file with the desktop's program for it: false when no program took it.
    std::function<bool(const QString& archivo)> muestro;
    // Prints the page file unseen on the default printer: 0 when done, else
    // ERROR_SIN_IMPRESORA or ERROR_IMPRESORA_RECHAZO.
    std::function<int(const QString& archivo)> imprimo;
};

// The service in use; by default nothing is shown (answering false) and printing answers
// ERROR_SIN_IMPRESORA.
const ServicioPaginas& servicio_paginas();
// Replaces the set functions of `s` (an empty one keeps the one in use); returns the previous set.
ServicioPaginas instalo_servicio_paginas(const ServicioPaginas& s);

// The program's temporary folder of this run (removed when the program ends); empty when it
// cannot be made.
QString carpeta_temporal_ejecucion();
// The private folder of the data folder where pages that no program could show are kept.
QString carpeta_paginas_guardadas();

// `texto` with &, <, > and " written as HTML entities.
QString escapo_html(const QString& texto);

// What a page says, as plain text for a mail body: the head, styles and scripts left out, one
// line per table row with its cells joined by " | ", one per heading, paragraph or line break,
// entities read, blanks collapsed, no empty lines but one between blocks.
QString texto_de_pagina(const QString& html);

// The message of a failed print: "Se produjo el error " and the code, then its reason in words.
QString texto_error_pagina(int codigo);

class TPageBuffer {
public:
    TPageBuffer() = default;

    void SourceFromString(const QString& Str);
    void SourceFromStream(QIODevice& Stream);
    // Loads the file's lines; when it cannot be read, fetches "/html/Dravolt/" + its file name
    // from the central web server over HTTPS and, on a 200 answer with a body, writes it to
    // FileName and loads it. True when a source was loaded.
    bool SourceFromFile(const QString& FileName);
    void AddEndSource(const QString& Source);

    void SetVarVal(const QString& VarKey, const QString& VarVal);
    QString GetVarVal(const QString& VarKey) const;
    void ResetVarVals() { FBufPairs.clear(); }

    QString Content() const;
    QString Content2JS() const;

    // The page written to a new file of the run's temporary folder ("GES" + a unique part +
    // Ext), then shown or printed through the page service. Shown, it replaces the page shown
    // before (whose file goes: one shown page per run in the folder). When nothing can show it,
    // the file moves to the kept pages' folder and the message says so and where.
    void ViewContent(const QString& Ext);
    void PrintContent(const QString& Ext);
    // The page written to a new temporary file; its full name, empty when it could not be written.
    QString SaveContent(const QString& Ext);
    // The page written to the named file, replacing it; false when it could not be written.
    bool SaveContentInFile(const QString& FileName);

    const QStringList& fuente() const { return FBufSource; }

private:
    QStringList FBufSource;
    std::vector<std::pair<QString, QString>> FBufPairs;   // name, value as set (a blank for empty)
    QString FVarDelimStart;
    QString FVarDelimEnd;
    QString FValNull;
};

}  // namespace dravolt

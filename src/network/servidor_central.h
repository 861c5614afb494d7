#pragma once
// The central web server that serves every installation: the number of the latest online update
// of the customs reference database and the lines of each update. Its base address is a machine
// setting; by default it is a placeholder on the reserved .example domain where no server
// answers, so the program behaves as when the server is down. An address without a scheme is
// reached over https; http is used only when the address says so.
//
//   latest update number   <base>/ws/update.exe?PROGRAMA=<program name>
//   lines of update n      <base>/ws/update.exe?PROGRAMA=<PROGRAM NAME>&Act=<n>
//
// None of these functions raises: a failure is told by the result.

#include <QString>
#include <QStringList>

#include <functional>

namespace dravolt {

// Machine value (program key of the machine hive) holding the base address.
inline constexpr const char* VALOR_SERVIDOR_CENTRAL = "SERVIDOR_CENTRAL";
inline constexpr const char* SERVIDOR_CENTRAL_POR_DEFECTO = "https://dravolt.example";

// The longest wait of the update-number request, so the hourly check never holds the window
// for long.
inline constexpr int ESPERA_CONSULTA_ONLINE_MS = 5000;

// The base address: the setting trimmed, without a trailing "/", "https://" put in front when it
// names no scheme; the default when it is unset or empty.
QString doy_servidor_central();
// The base address followed by `camino_y_consulta` (which starts with "/"; values in it are
// already percent-encoded by the caller).
QString url_servidor_central(const QString& camino_y_consulta);

// The number of the latest online update published for the program (the program name when
// `programa` is empty): the digits at the start of a 200 answer, after leading blanks. 0 when
// the request fails, times out (after `espera_ms`), answers another status, or the answer does
// not start with a number.
int doy_ultima_actualizacion_online(const QString& programa = QString(),
                                    int espera_ms = ESPERA_CONSULTA_ONLINE_MS);

// User settings of the update downloads: the largest answer accepted, in MB (default 20), the
// longest time one download may take, in seconds (default 120), and the longest silence, in
// seconds (default 60). Missing, 0 or negative: the default.
inline constexpr const char* VALOR_ACT_LIMITE_MB = "ACTUALIZACION_LIMITE_MB";
inline constexpr const char* VALOR_ACT_TIEMPO_TOTAL = "ACTUALIZACION_TIEMPO_TOTAL";
inline constexpr const char* VALOR_ACT_SILENCIO = "ACTUALIZACION_SILENCIO";

struct LimitesDescarga {
    qint64 bytes = 20LL * 1024 * 1024;
    int total_ms = 120000;
    int silencio_ms = 60000;
};
// The limits as the user's settings give them (read on the calling thread).
LimitesDescarga limites_descarga_configurados();

// Fills `lista` (cleared first) with the text lines of update n (Windows-1252 unless the body
// starts with a byte-order mark). True only for a 200 answer whose body is well-formed text
// within the limits; otherwise false, the list empty and, when given, `motivo` saying why (never
// a secret). `progreso` is called as the body arrives, on the thread that downloads. Reads no
// setting, so it may run on any thread.
bool descargo_actualizacion(int n, QStringList& lista, const QString& programa = QString(),
                            QString* motivo = nullptr, const LimitesDescarga& limites = {},
                            const std::function<void(qint64, qint64)>& progreso = {});

// The program needs no library beyond those it is built with, so nothing is looked for,
// downloaded or loaded: always true.
bool verifico_dll(const QString& nombre);

}  // namespace dravolt

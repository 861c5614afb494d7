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

// Fills `lista` (cleared first) with the text lines of update n (Windows-1252 unless the body
// starts with a byte-order mark). True only for a 200 answer whose body is well-formed text;
// otherwise false, the list empty and, when given, `motivo` saying why (never a secret).
bool descargo_actualizacion(int n, QStringList& lista, const QString& programa = QString(),
                            QString* motivo = nullptr);

// The program needs no library beyond those it is built with, so nothing is looked for,
// downloaded or loaded: always true.
bool verifico_dll(const QString& nombre);

}  // namespace dravolt

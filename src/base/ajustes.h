#pragma once
// The workstation's settings: string and integer values under the program's registry key
// (Software\Veltrasco\Dravolt of the user hive; a few machine-wide integers under the same key
// of the machine hive), the spreadsheet choices under its CFG subkey, and the older settings of
// ini files, which are copied into the registry the first time they are read. Also the
// program's four-part version and the end-of-year holiday season of the splash screen.
//
// Registry functions show no message: a missing key or value gives an empty text or 0. A write
// that cannot be made (the machine hive of a user without the right to change it) returns
// false and is logged; the caller decides. No value is ever logged.

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace dravolt {

// --- program identity (never taken from the executable's name) ---------------------------------

QString nombre_programa();          // "Dravolt"
QString clave_programa();           // "Software\Veltrasco\Dravolt"
QString archivo_ini_programa();     // "Dravolt.ini"

// --- values of the program key -----------------------------------------------------------------

// The text value, empty when the key or the value is missing; nothing is created. A value
// stored as another type raises ErrorRegistro.
QString leo_registro(const QString& nombre);
bool grabo_registro(const QString& nombre, const QString& valor);
// Several text values, each as leo_registro gives it, from one reading of the user hive, in the
// order of `nombres`. A value stored as another type raises ErrorRegistro, or, when `otro_tipo`
// is given, reads as empty and its name is handed to it.
QStringList leo_registros(const QStringList& nombres,
                          const std::function<void(const QString& nombre)>& otro_tipo = nullptr);

// When the program key exists: the integer, or 0 written over a value that is missing or of
// another type. When the key does not exist: 0, and nothing is created.
int leo_registro_entero(const QString& nombre);
bool grabo_registro_entero(const QString& nombre, int valor);

// The same key in the machine hive, read by every user. The read creates nothing: a missing key
// or value gives 0; a value of another type gives 0 and is overwritten with 0 when the hive can
// be written. The write returns false (and logs) when the user may not change the machine hive.
int leo_registro_entero_maquina(const QString& nombre);
bool grabo_registro_entero_maquina(const QString& nombre, int valor);

// `DBD`, the data-access driver label of the about box; "FDC" written back when it is empty.
QString doy_driver_bd();
// True when the integer `DESA` is 1 (the customs services in test mode); false on any failure.
bool es_modo_desa();

// Text values under the program key's CFG\<seccion> subkey. The read falls back on the same
// section and name of the program's own ini file (leo_ini, not copied) when the registry value
// is missing or empty.
bool grabo_registro_cfg(const QString& seccion, const QString& nombre, const QString& valor);
QString leo_registro_cfg(const QString& seccion, const QString& nombre);

// --- settings that replace built-in secrets and defaults ----------------------------------------
// They live in the user hive only and are never logged or shown.

// User value holding the SMTP password (kept apart from `PASSWD`, the main database's password).
inline constexpr const char* VALOR_CLAVE_SMTP = "SMTP_PASSWD";
// User values holding the built-in database user and the built-in default password.
inline constexpr const char* VALOR_USUARIO_BD = "USUARIO_BD";
inline constexpr const char* VALOR_CLAVE_BD_DEFECTO = "CLAVE_BD_DEFECTO";

// The database user of the customs reference connection and the default of the connections that
// give none: `USUARIO_BD`, "jazjcq" when it is missing or empty.
QString usuario_bd_configurado();
// The password used with it, and the main database's password when `PASSWD` is empty:
// `CLAVE_BD_DEFECTO`, "quobrenit" when it is missing or empty.
QString clave_bd_defecto_configurada();
// The word that opens the list of configured templates of the template configuration form:
// `CLAVE_LISTA_PLANTILLAS`, "pavindo" when it is missing or empty.
inline constexpr const char* VALOR_CLAVE_LISTA_PLANTILLAS = "CLAVE_LISTA_PLANTILLAS";
QString clave_lista_plantillas_configurada();

// --- ini files -----------------------------------------------------------------------------------

// The registry copy under Software\Veltrasco\<ini base name>\Ini\<seccion> first; when it is
// missing or empty, the ini file, and a key found there is copied into the registry. An empty
// `archivo` means the program's own ini file (base name "Dravolt").
QString leo_ini_registro(const QString& archivo, const QString& seccion, const QString& clave);
// Several keys of one section, each as leo_ini_registro gives it, the registry copies from one
// reading of the user hive, in the order of `claves`.
QStringList leo_ini_registros(const QString& archivo, const QString& seccion, const QStringList& claves);
// The ini file only; names of the file's keys are compared trimmed.
QString leo_ini_archivo(const QString& archivo, const QString& seccion, const QString& clave);
// The ini file only; names of the file's keys are compared untrimmed.
QString leo_ini(const QString& archivo, const QString& seccion, const QString& clave);

// The ini file the readers use: `archivo` as given when it exists (its name matched without
// regard to case), else a file of that name in the Windows folder; with no name, Dravolt.ini in
// the current directory, else in the Windows folder. Empty when there is none.
QString busco_archivo_ini(const QString& archivo);

// The Windows folder: the machine hive's folder.
QString doy_directorio_windows();
QString doy_dir_windows();

// Field split: every delimiter outside double quotes ends a field, and so does every "|";
// double quotes are removed. separo_campos appends the fields to `lista`, leaving out the last
// one when it is blank; doy_campo gives field n (from 1), trimmed when asked, or an empty text.
void separo_campos(QStringList& lista, const QString& texto, QChar delimitador);
QString doy_campo(const QString& texto, int n, QChar delimitador, bool recorto);

// --- version and season -------------------------------------------------------------------------

// The program's version from the build, its four numbers joined by ".", cut to the first n
// (all four from 4 up, empty from 0 down).
QString doy_version(int n);
// The same cut applied to any version text (missing numbers count as 0).
QString corto_version(const QString& version, int n);

// From 20 December to 6 January, both included, by today's date of the program's clock.
bool es_temporada_fiestas();
bool es_temporada_fiestas(const QDate& fecha);

}  // namespace dravolt

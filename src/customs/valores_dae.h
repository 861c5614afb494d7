#pragma once
// The value forms of the customs declarations (the DAE messages of a manifest and of a
// consolidation): how a stored value is written between an element's tags. Every text that
// reaches a message passes through escapo_texto_dae, so a reader that parses the message sees
// the stored characters.
//
// A message is a list of lines, one element with its value per line, joined with carriage
// return and line feed.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace dravolt {

class Tipo_Doc_Personal;

// "&", "<" and ">" as entities; characters XML cannot hold (control characters other than tab,
// line feed and carriage return, lone surrogates, U+FFFE and U+FFFF) dropped. Nothing trimmed.
QString escapo_texto_dae(const QString& texto);

// As stored: the text unchanged but escaped.
QString dae_tal_cual(const QString& texto);
// The integer in decimal, no leading zeros.
QString dae_entero(long long valor);
// The integer right-aligned in `ancho` characters, every leading blank turned into "0" (32 in 3
// gives "032", -5 gives "0-5"); a wider number keeps all its characters.
QString dae_digitos(long long valor, int ancho);
// dae_digitos with width 3.
QString dae_3_digitos(long long valor);
// The text right-aligned in `ancho` characters with leading blanks; a longer text whole.
QString dae_alineado(const QString& texto, int ancho);
// The number with `decimales` decimals and a point, halves rounded away from zero on its 15
// significant digits, right-aligned in `ancho` characters with blanks, not trimmed; a wider
// number keeps all its characters.
QString dae_decimal(double valor, int ancho, int decimales);
// Escaped text cut to n: the first n characters of the raw text (never half a surrogate pair;
// no cut when n is 0 or less), then escaped, then leading and trailing blanks and line breaks
// removed. The result may be longer than n.
QString dae_texto(const QString& texto, int n = 0);
// The document code of a personal document type looked up in `tipos`: its Cod_Doc, escaped;
// empty when the type is missing or no document types are given.
QString dae_codigo_documento(Tipo_Doc_Personal* tipos, int tipo_doc);
// "S" for true, "N" for false.
QString dae_si_no(bool valor);
// A date as yyyy-MM-dd; an unset date is 1899-12-30.
QString dae_fecha(const QDate& fecha);
// A moment as yyyy-MM-ddThh:mm:ss (24-hour clock).
QString dae_fecha_hora(const QDateTime& momento);

// One element on one line: start tag, the value as given (already in its form) and end tag.
QString dae_elemento(const QString& nombre, const QString& valor);
QString dae_elemento(QLatin1String nombre, const QString& valor);
// The start tag of the DAE root element with the customs namespace as its default namespace.
QString dae_inicio();
// The message text: its lines joined with carriage return and line feed.
QString dae_texto_mensaje(const QStringList& lineas);

}  // namespace dravolt

#pragma once
// The small free functions every subsystem uses on texts, numbers, dates and folders: delimited
// fields, padded and cleaned codes, the document number written into customs messages, numbers
// and dates written with masks, amounts in Spanish words, the container check digit, the stored
// date texts (yyyyMMdd, yyyyMMddhhnnss) and the text encodings for HTML and one-line storage.
// The Windows-1252 and ISO-8859-1 byte encodings are in platform/codificacion.h.
//
// Nothing here reads the system locale: numbers are always written with "." for decimals and ","
// for thousands, dates with "/" and ":" as separators, and the unset date is fecha_cero().
// Positions and field numbers count from 1.

#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace dravolt {

// A blank or a control character (code 32 and below), what recorto removes; other spaces, such
// as the no-break space, are not.
inline bool es_blanco(QChar c)
{
    return c.unicode() <= 32;
}

// Leading and trailing blanks and control characters (es_blanco) removed; other spaces, such as
// the no-break space, stay.
QString recorto(const QString& texto);
QStringView recorto(QStringView texto);

// ---- Delimited texts ----

// The n-th field of the text. A delimiter outside double quotes ends a field, and so does every
// "|"; the last piece is always a field, also when empty ("a;b;" has three fields). Double quotes
// are removed from the field; with `recorto_campo` it is trimmed. Empty when there is no n-th field.
QString doy_campo_delimitado(const QString& texto, int n, QChar delimitador, bool recorto_campo = true);

// Appends the fields of the text to the list, which is not cleared first. The delimiter inside
// double quotes ends nothing only when `comillas` is set; "|" always ends a field. Double quotes
// are removed; empty fields are kept, except a last field made only of blanks.
QStringList& separo_en_lista(QStringList& lista, const QString& texto, QChar delimitador, bool comillas);
// The same into a new list.
QStringList separo_en_lista(const QString& texto, QChar delimitador, bool comillas);

// The text cut into consecutive pieces of n characters (the last one holds the rest), each
// carriage return plus line feed first turned into one blank. An empty text gives no piece; with
// n of 0 or less the whole text is one piece.
QStringList divido_texto(const QString& texto, int n);

// ---- Codes and texts ----

QString cambio_blancos_por_ceros(const QString& texto);   // every blank becomes "0"
// Zeros added on the left (or the right) up to `largo` characters; a longer text is unchanged.
QString relleno_ceros(const QString& texto, int largo, bool izquierda);
bool es_alfanumerico(const QString& texto);               // only 0-9 and A-Z (true when empty)
QString dejo_letras_y_digitos(const QString& texto);      // keeps 0-9, A-Z and a-z
QString dejo_digitos(const QString& texto);               // keeps 0-9

// A document number as customs messages carry it. Up to the day before 12 June 2023 (by the
// reference date, a yyyyMMdd text; empty means today by the program's clock) letters and digits
// are kept; from that day on only digits, except that "NC" in any case stays "NC". At most the
// last 15 characters are kept.
QString limpio_id_documento(const QString& texto, const QString& fecha_referencia = QString());

// ---- Numbers ----

// A number written with a number mask such as "#,##0.00", "0.000" or "#,##0": "0" and "#" are
// digit places (a "0" always writes a digit), the first "." is the decimal point, any ","
// groups thousands, "E+"/"E-" followed by zeros writes an exponent, text between quotes is
// written as it is, and up to three sections separated by ";" serve positive numbers, negative
// numbers (written without their sign) and zero. An empty mask writes the number in general
// form. Halves are rounded away from zero on the number's 15 significant digits. The decimal
// point is always "." and the thousands separator always ",".
QString formateo_numero(const QString& mascara, double valor);

// Three decimals, point separator, no grouping: 2.5 gives "2.500".
QString doy_numero_3_decimales(double valor);

// A number mask whose decimal separator may be a comma: when the last "." or "," of the mask is
// a comma, points and commas swap places in the mask and back in the result ("#.##0,00" writes
// 1234.5 as "1.234,50"). A last comma is always read as the decimal separator, so "#,##0"
// here means three decimals ("1500,000"); grouping without decimals is formateo_numero's.
// Trimmed.
QString formateo_real(const QString& mascara, double valor);

// The amount in Spanish words, then " con ", the cents and "/100", as printed on waybills:
// 21.05 gives "veintiuno con 5/100". A group of thousands or millions ending in one reads
// "un" ("veintiun mil", "ciento un millones"), and one thousand inside a million reads "mil"
// (" un millon  mil  con 0/100"). Negative amounts, amounts from one thousand million up and
// values that are not numbers give an empty text.
QString importe_en_letras(double importe);

int doy_entero_booleano(bool valor);                      // 1 or 0

// The container-number value of one capital letter: A 10, B 12 ... Z 38 (multiples of 11
// skipped); 0 for anything else.
int doy_valor_letra_contenedor(const QString& letra);
// The check digit (0-9) of a container number from its four letters and six digits. A missing
// letter or a character that is not a digit counts 0.
int digito_control_contenedor(const QString& letras, const QString& digitos);

// ---- Dates ----

// A date and time written with a date mask such as "dd/mm/yyyy hh:nn" or "yyyymmdd": letters
// are read in any case; "d"/"dd" day, "ddd"/"dddd" day name, "ddddd" the short date
// (dd/mm/yyyy), "m"/"mm" month (minutes right after an hour), "mmm"/"mmmm" month name, "yy" and
// "yyyy" year, "h"/"hh" hour (12-hour when "am/pm", "a/p" or "ampm" follows), "n"/"nn" minutes,
// "s"/"ss" seconds, "z"/"zzz" milliseconds, "t"/"tt" short and long time, "c" date and time,
// "/" and ":" as separators, text between quotes as it is. Names are Spanish. An invalid date
// and time gives an empty text.
QString formateo_fecha_hora(const QString& mascara, const QDateTime& momento);
QString formateo_fecha_hora(const QString& mascara, const QDate& fecha);

// The date of a yyyyMMdd text; fecha_cero() when it is not a valid date.
QDate doy_fecha_de_texto(const QString& texto);
// The date and time of a yyyyMMddhhnnss text. The date is fecha_cero() when not valid; a time
// that is missing or not valid is midnight.
QDateTime doy_fecha_hora_de_texto(const QString& texto);
// The date of a yyyyMMdd text written with a date mask; empty when the text is not a valid date
// or not after the unset date.
QString formateo_fecha(const QString& texto, const QString& formato);
// A day, month and year text ("25/12/2023" with "/") as yyyyMMdd ("20231225"): fields 3, 2 and 1
// joined, each trimmed; the parts are not checked.
QString invierto_fecha(const QString& texto, QChar delimitador);

// ---- Folders ----

// The temporary folder.
QString doy_dir_temp();
// Deletes every file (hidden ones too) directly inside the folder; sub-folders and files that
// cannot be deleted stay. Refuses, deleting nothing and returning false, an empty or relative
// path, a folder that does not exist, the root folder and the home folder (also when reached
// through links or "..").
bool borro_archivos_directorio(const QString& carpeta);
// Whether borro_archivos_directorio would empty the folder (the same checks, nothing deleted).
bool puedo_borrar_archivos_en(const QString& carpeta);

// ---- Text encodings ----
// Each is a fixed sequence of replacements in a fixed order; what one step inserts is never
// touched by a later one.

// "&" as "&amp;" and á é í ó ú Á É Í Ó Ú Ñ ñ as numeric references; nothing else changes.
QString codifico_acentos_html(const QString& texto);
// "$" as "&#036;" and every character from U+00A0 to U+00FF except the soft hyphen as "&#nnn;";
// nothing else changes.
QString codifico_entidades_html(const QString& texto);
// A text cleaned for goods lines: "&" escaped, "<" ">" "?" and line breaks removed, accented
// vowels and Ñ/ñ folded to plain letters (also in their two-character form left by UTF-8 read
// as Windows-1252), every other character from U+008B to U+00FF removed, cut to n (when n > 0)
// without ever splitting an "&amp;". Not trimmed.
QString quito_acentos(const QString& texto, int n);
// The folding that quito_acentos and quito_acentos_xml share: "&" escaped, "<" ">" and line
// breaks removed, accented vowels and Ñ/ñ folded (also in their two-character form), any Ã left
// becomes A.
QString pliego_acentos(const QString& texto);
// The first n characters (all when n is 0 or less), shortened further so that an "&amp;" at the
// cut is dropped whole instead of split.
QString corto_sin_partir_escape(const QString& texto, int n);
QStringView corto_sin_partir_escape(QStringView texto, int n);
// "OUT" writes carriage return, line feed, tab and blank as "#13;", "#10;", "#09;" and "#32;";
// "IN" reads them back; any other direction leaves the text as it is.
QString codifico_saltos(const QString& direccion, const QString& texto);
// What codifico_saltos "IN" gives, written over the text itself.
void decodifico_saltos(QString& texto);
// What codifico_saltos "OUT" gives, appended to `destino`.
void agrego_codificado(QString& destino, QStringView texto);

}  // namespace dravolt

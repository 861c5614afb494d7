#pragma once
// Pieces the parties and fleet forms share: numbers and dates typed into edits read without
// losing what the user typed, names made only of blanks taken as empty, the refusal of a check
// (its message and the focus on the control), combos seen through the core's item interface,
// and a save whose failure is reported while the form stays open.

#include "widgets/items_combo.h"
#include "reference/forms/utiles_formularios.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace dravolt {

// A name made only of blanks counts as no name.
bool nombre_vacio(const QString& texto);

// The edit takes a date dd/MM/yyyy through a mask whose empty places show "_".
void mascara_fecha(QLineEdit* edit);
// The mask's text as typed, an empty place being a blank ("  /  /    " when nothing was typed).
QString texto_mascara(const QLineEdit* edit);
// The date of a masked edit. Nothing typed is no date: the zero date. A date typed in part
// ("15/03/20") or a complete text that is not a date of the calendar (31/02/2025) gives
// nothing, so that the form refuses it.
std::optional<QDate> leo_fecha_mascara(const QLineEdit* edit);
// The date of a masked edit for a save: nothing typed is the zero date (no date); a date typed
// in part or one the calendar does not have ("31/02/2026") is refused with the field's
// `mensaje` and the focus on it, and gives nothing. Every form reads its dates through this.
std::optional<QDate> fecha_o_rechazo(QLineEdit* edit, const QString& mensaje);
// Shows the date dd/MM/yyyy; the zero date leaves the mask empty.
void muestro_fecha_mascara(QLineEdit* edit, const QDate& fecha);

// The edit accepts only digits, at most `digitos` of them.
void solo_digitos(QLineEdit* edit, int digitos);

// A check failed: its message in the error box and the focus on the control. Always false.
bool rechazo(QWidget* foco, const QString& mensaje);

// Runs a save. An error on the way is shown in the error box as "No se pudo guardar " + `que`
// + ". Error: " + the reason, and false returned, so that the form stays open.
bool guardo_registro(const QString& que, const std::function<void()>& salvo);

// A drop-down list (no typing) with the given name, whose items carry codes.
QComboBox* nuevo_combo(QWidget* padre, const char* nombre);

// The measures of a truck or trailer and the unit each is read in.
enum class Capacidad { Arrastre, Carga, Volumen };
// The unit the typed text is read in: "t" for the towing capacity (or "kg (= n t)" when the
// text is a value over 1.000, which is read as kilograms), "t" for the load, "m³" for the volume.
QString unidad_capacidad(Capacidad c, const QString& texto);
// A label beside the edit (named "unidad_" + the edit's name) that shows that unit as the user
// types; the edit's tip says how the value is read.
QLabel* etiqueta_unidad(QLineEdit* edit, Capacidad c);

// The text typed into the edit is kept in small letters.
void en_minusculas(QLineEdit* edit);

// Fills a combo through the core's item interface.
void lleno_combo(QComboBox* combo, const std::function<void(ListaItems&)>& cargo);
// A blank item (code 0) put first.
void agrego_blanco_arriba(QComboBox* combo);
// Appends the items of `de` from `desde` on (texts and codes) to `a`: a list two combos show, read once.
void copio_items_combo(const QComboBox* de, QComboBox* a, int desde = 0);

}  // namespace dravolt

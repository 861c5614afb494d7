/*
 * Helpers the party forms share: masked dates, digit and lowercase input, refusals, guarded
 * saving, capacity units and combo filling. A date travels from the mask through texto_mascara and
 * leo_fecha_mascara, and muestro_fecha_mascara makes the way back. Refusals and failed saves show
 * their message here and return false, so a form's check can return the result directly. Helpers
 * that connect signals tie them to a widget, so the connections end with it.
 */
#include "parties/forms/utiles_partes.h"

#include "base/errores.h"
#include "base/fechas.h"
#include "base/mensajes.h"
#include "widgets/numeros_formulario.h"
#include "reference/forms/utiles_formularios.h"
#include "parties/te_camiones.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include <cmath>

namespace dravolt {

bool nombre_vacio(const QString& texto)
{
    return texto.trimmed().isEmpty();
}

void mascara_fecha(QLineEdit* edit)
{
    edit->setInputMask(QStringLiteral("00/00/0000;_"));
    edit->setMaxLength(10);
}

QString texto_mascara(const QLineEdit* edit)
{
    // displayText() keeps the untyped positions, which text() would drop. A day 1 and month 2
    // alone read "1_/2_/____" and come out as "1 /2 /    ", still 10 characters.
    QString t = edit->displayText();
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    return t;
}

// Three results: the zero date when nothing was typed, the date when it is complete and real, and
// empty otherwise. "31/02/2024" has 10 characters and no gaps, but is not a calendar date, so it
// gives empty.
std::optional<QDate> leo_fecha_mascara(const QLineEdit* edit)
{
    const QString t = texto_mascara(edit);
    QString cifras = t;
    cifras.remove(QLatin1Char('/'));
    if (cifras.trimmed().isEmpty())
        return fecha_cero();
    if (t.contains(QLatin1Char(' ')) || t.size() != 10)
        return std::nullopt;    // partly typed: refused, never taken as "no date"
    const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// An empty result means the user has already been told; the caller just stops.
std::optional<QDate> fecha_o_rechazo(QLineEdit* edit, const QString& mensaje)
{
    const auto f = leo_fecha_mascara(edit);
    if (!f)
        rechazo(edit, mensaje);
    return f;
}

void muestro_fecha_mascara(QLineEdit* edit, const QDate& fecha)
{
    // The zero date is shown as an empty mask, which leo_fecha_mascara reads back as the zero
    // date.
    if (es_fecha_cero(fecha))
        edit->clear();
    else
        edit->setText(fecha.toString(QStringLiteral("dd/MM/yyyy")));
}

void solo_digitos(QLineEdit* edit, int digitos)
{
    edit->setMaxLength(digitos);
    // The pattern also accepts no digits, so an empty field passes. The edit owns the validator.
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,%1}").arg(digitos)), edit));
}

bool rechazo(QWidget* foco, const QString& mensaje)
{
    muestro_mensaje_error(mensaje);
    if (foco)
        foco->setFocus();
    return false;
}

// Runs salvo and turns an ErrorBase or std::exception into a message with false. Other thrown
// types pass through to the caller.
bool guardo_registro(const QString& que, const std::function<void()>& salvo)
{
    QString error;
    try {
        salvo();
        return true;
    } catch (const ErrorBase& e) {
        error = e.texto();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    muestro_mensaje_error(QStringLiteral("No se pudo guardar ") + que + QStringLiteral(". Error: ") + error);
    return false;
}

QComboBox* nuevo_combo(QWidget* padre, const char* nombre)
{
    auto* c = new QComboBox(padre);
    c->setObjectName(QLatin1String(nombre));
    c->setEditable(false);
    c->setMaxVisibleItems(20);
    return c;
}

QString unidad_capacidad(Capacidad c, const QString& texto)
{
    switch (c) {
    case Capacidad::Arrastre: {
        // The unit depends on the number typed: 25000 is above the 1.000 limit of the tooltip, so
        // it reads "kg (= 25 t)", while 25 or unreadable text gives "t".
        const auto v = leo_numero_formulario(texto);
        if (v && arrastre_en_kilos(*v))
            return QStringLiteral("kg (= %1 t)").arg(QLocale().toString(arrastre_en_toneladas(*v), 'f', QLocale::FloatingPointShortest));
        return QStringLiteral("t");
    }
    case Capacidad::Carga:
        return QStringLiteral("t");
    case Capacidad::Volumen:
        break;
    }
    return QStringLiteral("m³");
}

QLabel* etiqueta_unidad(QLineEdit* edit, Capacidad c)
{
    auto* l = new QLabel(unidad_capacidad(c, edit->text()), edit->parentWidget());
    l->setObjectName(QStringLiteral("unidad_") + edit->objectName());
    switch (c) {
    case Capacidad::Arrastre:
        edit->setToolTip(QStringLiteral("En toneladas; un valor mayor que 1.000 se toma en kilogramos"));
        break;
    case Capacidad::Carga:
        edit->setToolTip(QStringLiteral("En toneladas"));
        break;
    case Capacidad::Volumen:
        edit->setToolTip(QStringLiteral("En metros cúbicos"));
        break;
    }
    // The label is the connection's context, so deleting it ends the updates and the captured
    // pointer is not used afterwards.
    QObject::connect(edit, &QLineEdit::textChanged, l, [l, c](const QString& t) { l->setText(unidad_capacidad(c, t)); });
    return l;
}

void en_minusculas(QLineEdit* edit)
{
    // textEdited fires for the user's typing but not for setText, so the correction below does not
    // call this again. Text set by the program is not lowered.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& texto) {
        const QString minusculas = texto.toLower();
        if (minusculas == texto)
            return;
        // setText moves the cursor to the end, which would disturb typing in the middle. A B typed
        // between "a" and "c" leaves the cursor at 2, and it returns there.
        const int cursor = edit->cursorPosition();
        edit->setText(minusculas);
        edit->setCursorPosition(cursor);
    });
}

void lleno_combo(QComboBox* combo, const std::function<void(ListaItems&)>& cargo)
{
    // The adapter lives only during this call, so cargo must not keep the reference.
    ItemsCombo items(combo);
    cargo(items);
}

void copio_items_combo(const QComboBox* de, QComboBox* a, int desde)
{
    // Filling an empty combo selects its first item, and the blocker keeps that from reaching the
    // target's listeners. Items are appended from `desde` on, so 1 skips a leading blank.
    const QSignalBlocker bloqueo(a);
    for (int i = desde; i < de->count(); ++i)
        a->addItem(de->itemText(i), de->itemData(i));
}

void agrego_blanco_arriba(QComboBox* combo)
{
    const QSignalBlocker bloqueo(combo);
    const int antes = combo->currentIndex();
    combo->insertItem(0, QString(), 0);
    // The new item moves the others down by one, so a choice at 2 becomes 3. No choice stays -1,
    // even where Qt would select the blank just added to an empty combo.
    combo->setCurrentIndex(antes < 0 ? -1 : antes + 1);
}

}  // namespace dravolt

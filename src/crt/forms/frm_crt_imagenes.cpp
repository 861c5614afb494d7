/*
 * Shows and edits the customs images of a CRT through three dialogs. The main one works on the
 * shared gl_mics_lista, which abro loads for one CRT before the dialog is filled: new images are
 * added to the ticked MICs in memory, and accepting replaces the stored ones inside a transaction.
 * The history dialog edits the images of one MIC of that same list directly through a pointer. The
 * last dialog is separate: it applies rules to the crt object its caller supplies, shows the
 * result as a single row and writes nothing to the database itself.
 */
#include "crt/forms/frm_crt_imagenes.h"

#include "base/errores.h"
#include "base/mensajes.h"
#include "database/transaccion.h"
#include "widgets/aviso_cambios.h"
#include "widgets/listviewex.h"
#include "widgets/numeros_formulario.h"
#include "reference/forms/utiles_formularios.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_empresa.h"
#include "crt/forms/utiles_consolidado.h"
#include "crt/forms/utiles_crt.h"
#include "crt/imagenes_crt_en_mic.h"
#include "crt/te_crt.h"
#include "crt/te_mic_crt_imagenes.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace dravolt {

namespace {

// A whole number above 0 typed in the edit; 0 otherwise.
int entero_positivo(const QLineEdit* e)
{
    // Text that is no number within the range gives 0, so callers need a single test. The upper
    // limit fits in an int, so the cast loses nothing. Where 0 is a valid entry this helper cannot
    // be used, as with the sequence in TfrmImgLineasCrt.
    const auto v = leo_entero_formulario(e->text(), 1, 999999999);
    return v ? static_cast<int>(*v) : 0;
}

QComboBox* combo_operacion(QWidget* padre, const QStringList& items)
{
    auto* c = nuevo_combo(padre, "cmbOperacion");
    c->addItems(items);
    // Nothing is preselected: the dialogs reject a negative index, so the user has to choose the
    // operation.
    c->setCurrentIndex(-1);
    return c;
}

// The group where an image is typed: "Imagen", "Secuencial DNA", "Operacion" and "Actualizar".
QGroupBox* grupo_imagen(QWidget* padre, QLineEdit*& imagen, QLineEdit*& secuencial, QComboBox*& operacion,
                        QPushButton*& actualizar, const QStringList& operaciones)
{
    // The group owns the controls as their Qt parent; the reference parameters just give the
    // dialog its pointers to them.
    auto* g = new QGroupBox(padre);
    auto* l = new QHBoxLayout(g);
    imagen = nueva_edicion(g, "txtImagen", 9, false);
    secuencial = nueva_edicion(g, "txtSecuencial", 9, false);
    operacion = combo_operacion(g, operaciones);
    actualizar = new QPushButton(QStringLiteral("Actualizar"), g);
    actualizar->setObjectName(QStringLiteral("btnActualizar"));
    // Push buttons in a QDialog are auto-default, so without this Enter in one of the edits could
    // press "Actualizar".
    actualizar->setAutoDefault(false);
    l->addWidget(new QLabel(QStringLiteral("Imagen"), g));
    l->addWidget(imagen);
    l->addWidget(new QLabel(QStringLiteral("Secuencial DNA"), g));
    l->addWidget(secuencial);
    l->addWidget(new QLabel(QStringLiteral("Operacion"), g));
    l->addWidget(operacion);
    l->addWidget(actualizar);
    return g;
}

}  // namespace

// ---- "Imagenes mic - crt" ----

TfrmCrtImagenes::TfrmCrtImagenes(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCrtImagenes"));
    setWindowTitle(QStringLiteral("Imagenes mic - crt"));
    auto* todo = new QVBoxLayout(this);
    auto* cabeza = new QFormLayout;
    txtEmpresa = nueva_edicion(this, "txtEmpresa", 0, false);
    txtEmpresa->setReadOnly(true);
    txtCrt = nueva_edicion(this, "txtCrt", 0, false);
    txtCrt->setReadOnly(true);
    cabeza->addRow(QStringLiteral("Empresa"), txtEmpresa);
    cabeza->addRow(QStringLiteral("Crt"), txtCrt);
    todo->addLayout(cabeza);
    lvMics = nueva_lista(this, "lvMics",
                         {QStringLiteral("Mic"), QStringLiteral("Imagen"), QStringLiteral("Secuencial"), QStringLiteral("Operacion")});
    // The ticks say which MICs receive a new image; the menu actions work on the chosen row
    // instead.
    lvMics->setCheckboxes(true);
    lvMics->setTagColumna(1, 1);
    lvMics->setTagColumna(2, 1);
    PopupMenu1 = menu_de_lista(lvMics, "PopupMenu1");
    Verhistorico1 = item_menu(PopupMenu1, "Verhistorico1", QStringLiteral("Historico"));
    Eliminar1 = item_menu(PopupMenu1, "Eliminar1", QStringLiteral("Eliminar"));
    todo->addWidget(lvMics, 1);
    chkMarcarTodos = new QCheckBox(QStringLiteral("Marcar todos"), this);
    chkMarcarTodos->setObjectName(QStringLiteral("chkMarcarTodos"));
    todo->addWidget(chkMarcarTodos);
    todo->addWidget(grupo_imagen(this, txtImagen, txtSecuencial, cmbOperacion, btnActualizar,
                                 {QStringLiteral("Alta"), QStringLiteral("Baja"), QStringLiteral("Sin Operacion")}));
    botones_aceptar_cancelar(this, btnAceptar, btnCancelar, todo);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    resize(640, 480);
    setTabOrder(lvMics, chkMarcarTodos);
    setTabOrder(chkMarcarTodos, txtImagen);
    setTabOrder(txtImagen, txtSecuencial);
    setTabOrder(txtSecuencial, cmbOperacion);
    setTabOrder(cmbOperacion, btnActualizar);
    setTabOrder(btnActualizar, btnAceptar);
    setTabOrder(btnAceptar, btnCancelar);

    // clicked is raised by the user and not by setChecked, so code that changes this box has to
    // set the rows' ticks itself, as Verhistorico1Click does.
    connect(chkMarcarTodos, &QCheckBox::clicked, this, [this] { marco_todas(lvMics, chkMarcarTodos->isChecked()); });
    connect(btnActualizar, &QPushButton::clicked, this, [this] { sin_errores([this] { btnActualizarClick(); }); });
    // This handler is not wrapped in sin_errores because it catches ErrorBase itself, to show its
    // own message and keep the dialog open.
    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    connect(Verhistorico1, &QAction::triggered, this, [this] { sin_errores([this] { Verhistorico1Click(); }); });
    connect(Eliminar1, &QAction::triggered, this, [this] { sin_errores([this] { Eliminar1Click(); }); });
    aviso = new AvisoCambios(this);
}

// Escape and the window's close button end up here too, so they also ask about pending changes.
// accept does not pass through this check.
void TfrmCrtImagenes::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

void TfrmCrtImagenes::lleno_lista()
{
    if (gl_mics_lista)
        gl_mics_lista->cargo_lv_ultima_imagen(*lvMics);
}

// codCrt must be set before this call, as abro does, because the heading is looked up with it.
void TfrmCrtImagenes::cargo_form()
{
    if (gl_crt) {
        const int emp = gl_crt->doy_empresa(codCrt);
        txtEmpresa->setText(gl_empresa ? gl_empresa->doy_nombre(emp) : QString());
        txtCrt->setText(gl_crt->doy_numero(codCrt));
    }
    lleno_lista();
}

// Every field is checked before the first MIC is touched, so a rejected entry adds nothing. One
// entry then goes to each ticked MIC: with three ticked, image 4 and sequence 120, three entries
// with those same numbers are added.
void TfrmCrtImagenes::btnActualizarClick()
{
    const QList<int> marcados = codigos_marcados(lvMics);
    if (marcados.isEmpty())
        return void(muestro_mensaje_error(QStringLiteral("Falta seleccionar mic")));
    const int num = entero_positivo(txtImagen);
    if (num <= 0)
        return void(rechazo(txtImagen, QStringLiteral("Imagen incorrecta")));
    const int sec = entero_positivo(txtSecuencial);
    if (sec <= 0)
        return void(rechazo(txtSecuencial, QStringLiteral("Secuencial incorrecto")));
    if (cmbOperacion->currentIndex() < 0)
        return void(rechazo(cmbOperacion, QStringLiteral("Falta operacion")));
    // The order must match the combo's items: index 0 is "Alta", 1 is "Baja" and 2 is "Sin
    // Operacion", stored as an empty text.
    static const char* const codigos[] = {"A", "B", ""};
    const QString operacion = QString::fromLatin1(codigos[cmbOperacion->currentIndex()]);
    for (int cod : marcados) {
        mic_lista* m = gl_mics_lista ? gl_mics_lista->get_mic(cod) : nullptr;
        if (!m)
            continue;
        // The image is added to the MIC's history instead of replacing the previous one.
        mic_crt_imagen& i = m->imagenes.add();
        i.mic = cod;
        i.crt = codCrt;
        i.imagen = num;
        i.secuencial = sec;
        i.operacion = operacion;
    }
    // A value above 0 tells btnAceptarClick to change the CRT's current image too; after several
    // updates the last number counts.
    imagen = num;
    txtImagen->clear();
    txtSecuencial->clear();
    cmbOperacion->setCurrentIndex(-1);
    lleno_lista();
    // The rows have just been rebuilt, so they are ticked again to agree with the box.
    if (chkMarcarTodos->isChecked())
        marco_todas(lvMics, true);
    aviso->marco();     // images added in memory until "Aceptar"
}

void TfrmCrtImagenes::Verhistorico1Click()
{
    const int cod = fila_elegida(lvMics);
    mic_lista* m = cod > 0 && gl_mics_lista ? gl_mics_lista->get_mic(cod) : nullptr;
    if (!m)
        return;
    TfrmCrtImagenesLineas h(this);
    // The history dialog receives the MIC object held by gl_mics_lista, not a copy, so what is
    // changed there is already in memory when it closes.
    h.mic = m;
    h.cargo_form();
    h.exec();
    // The answer decides just whether the rows are rebuilt; it does not undo what was done in the
    // history.
    if (!pregunto_confirmacion(QStringLiteral("¿Desea actualizar la lista?")))
        return;
    lleno_lista();
    chkMarcarTodos->setChecked(false);
    marco_todas(lvMics, false);
}

// Works at once, without waiting for "Aceptar" and without opening a Transaccion here. The MIC
// leaves the list in memory as well; otherwise accepting would save its images again.
void TfrmCrtImagenes::Eliminar1Click()
{
    const int cod = fila_elegida(lvMics);
    if (cod <= 0 || !gl_mics_lista)
        return;
    if (!pregunto_confirmacion(QStringLiteral("Seguiro quiere eliminarla de base")))
        return;
    gl_mics_lista->borro_imagenes(cod, codCrt);
    for (int i = 0; i < gl_mics_lista->Count(); ++i)
        if (gl_mics_lista->get_item(i)->codigo == cod) {
            // Removing an item shifts the positions after it, so the loop ends right after the
            // first match.
            gl_mics_lista->elimino(i);
            break;
        }
    lleno_lista();
}

// The stored images of this CRT are deleted for each listed MIC and then saved again from memory,
// so the database ends up with what the list holds. The order matters: deleting after the save
// would remove the rows just written.
void TfrmCrtImagenes::btnAceptarClick()
{
    if (!gl_mics_lista || !gl_crt)
        return;
    if (!pregunto_advertencia(QStringLiteral("¿Confirma cambios?")))
        return;
    mics_lista& l = *gl_mics_lista;
    try {
        Transaccion tx(l.base());
        for (int i = 0; i < l.Count(); ++i)
            l.borro_imagenes(l.get_item(i)->codigo, codCrt);
        // This call reports failure by its result, not by throwing. Turning it into ErrorBase
        // sends it to the same catch and skips the commit.
        if (!l.salvo_imagenes())
            throw ErrorBase(l.ultimo_error());
        for (int i = 0; i < l.Count(); ++i) {
            const mic_lista& m = *l.get_item(i);
            // Just the MICs whose images changed get the sending operation "I"; the others were
            // rewritten with the same images and need no new sending.
            if (m.cambio_imagenes())
                l.seteo_operacion_de_envio(m.codigo, codCrt, QStringLiteral("I"));
        }
        // The CRT's current image changes only when an image was added now.
        if (imagen > 0)
            gl_crt->seteo_imagen(codCrt, imagen);
        tx.commit();
    } catch (const ErrorBase& e) {
        // The dialog stays open with the list still in memory, so the user can try again or
        // cancel.
        muestro_mensaje_error(QStringLiteral("No se pudieron guardar las imagenes. Error: ") + e.texto());
        return;
    }
    accept();
}

// Entry point of the main dialog. It returns true just when the dialog was accepted, so a caller
// can tell saved changes from a cancelled or failed opening.
bool TfrmCrtImagenes::abro(QWidget* padre, int codCrt)
{
    if (!gl_mics_lista || codCrt <= 0)
        return false;
    gl_mics_lista->inicializar();
    // gl_mics_lista is what the dialog shows and later saves, so after a failed load the dialog is
    // not opened.
    if (!sin_errores([&] { gl_mics_lista->cargo_por_crt_imagenes(codCrt); }))
        return false;
    TfrmCrtImagenes f(padre);
    f.codCrt = codCrt;
    // An error while filling the controls does not stop the dialog from opening, unlike a failed
    // load.
    sin_errores([&] { f.cargo_form(); });
    return f.exec() == QDialog::Accepted;
}

// ---- "Historico de imagenes" ----

TfrmCrtImagenesLineas::TfrmCrtImagenesLineas(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCrtImagenesLineas"));
    setWindowTitle(QStringLiteral("Historico de imagenes"));
    auto* todo = new QVBoxLayout(this);
    lvImagenes = nueva_lista(this, "lvImagenes",
                             {QStringLiteral("Imagen"), QStringLiteral("Secuencial"), QStringLiteral("Operacion")});
    lvImagenes->setTagColumna(0, 1);
    lvImagenes->setTagColumna(1, 1);
    PopupMenu1 = menu_de_lista(lvImagenes, "PopupMenu1");
    Alta1 = item_menu(PopupMenu1, "Alta1", QStringLiteral("Alta"));
    Sinoperacion1 = item_menu(PopupMenu1, "Sinoperacion1", QStringLiteral("Sin operacion"));
    Baja1 = item_menu(PopupMenu1, "Baja1", QStringLiteral("Baja"));
    // The three marking actions stay connected but hidden, which leaves "Eliminar" as the action
    // offered in this menu.
    for (QAction* a : {Alta1, Sinoperacion1, Baja1})
        a->setVisible(false);
    Eliminar1 = item_menu(PopupMenu1, "Eliminar1", QStringLiteral("Eliminar"));
    todo->addWidget(lvImagenes, 1);
    btnCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    btnCerrar->setObjectName(QStringLiteral("btnCerrar"));
    btnCerrar->setDefault(true);
    auto* pie = new QHBoxLayout;
    pie->addStretch();
    pie->addWidget(btnCerrar);
    todo->addLayout(pie);
    resize(420, 360);
    // There is no cancel button, since the edits go straight to the MIC in memory and closing has
    // nothing to confirm.
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::accept);
    connect(Alta1, &QAction::triggered, this, [this] { marco(QStringLiteral("A")); });
    connect(Sinoperacion1, &QAction::triggered, this, [this] { marco(QString()); });
    connect(Baja1, &QAction::triggered, this, [this] { marco(QStringLiteral("B")); });
    connect(Eliminar1, &QAction::triggered, this, [this] { Eliminar1Click(); });
}

void TfrmCrtImagenesLineas::cargo_form()
{
    if (!mic)
        return;
    setWindowTitle(QStringLiteral("MIC: ") + mic->numero);
    lvImagenes->clear();
    for (int i = 0; i < mic->imagenes.Count(); ++i) {
        const mic_crt_imagen& im = *mic->imagenes.get_item(i);
        // The row code is the position plus one, because 0 or less means that no row is chosen.
        // Row 1 is therefore item 0, and marco and Eliminar1Click subtract one. The codes are
        // positions, so the list must be refilled after a removal.
        lvImagenes->agrego_fila({QString::number(im.imagen), QString::number(im.secuencial),
                                 texto_operacion_imagen(im.operacion)},
                                i + 1, false);
    }
}

void TfrmCrtImagenesLineas::marco(const QString& operacion)
{
    const int fila = fila_elegida(lvImagenes);
    // The chosen row is turned back into a position here; with no MIC or no row the pointer stays
    // null and nothing changes.
    mic_crt_imagen* im = mic && fila > 0 ? mic->imagenes.get_item(fila - 1) : nullptr;
    if (!im)
        return;
    im->operacion = operacion;
    cargo_form();
}

// The result depends on the image's operation. One with none is kept and marked "B", one marked
// "A" is taken out of the list, and one already marked "B" is left as it is without asking. If row
// 2 of three is an "A", elimino(1) removes it and the third image becomes row 2 after the refill.
void TfrmCrtImagenesLineas::Eliminar1Click()
{
    const int fila = fila_elegida(lvImagenes);
    mic_crt_imagen* im = mic && fila > 0 ? mic->imagenes.get_item(fila - 1) : nullptr;
    if (!im || im->operacion == QLatin1String("B"))
        return;
    if (!pregunto_advertencia(QStringLiteral("Va a eliminar la imagen seleccionada. ¿Continua?")))
        return;
    if (im->operacion.isEmpty())
        im->operacion = QStringLiteral("B");      // to be cancelled at customs
    else if (im->operacion == QLatin1String("A"))
        mic->imagenes.elimino(fila - 1);           // never registered
    cargo_form();
}

// ---- "Imagenes Crt" ----

TfrmImgLineasCrt::TfrmImgLineasCrt(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImgLineasCrt"));
    setWindowTitle(QStringLiteral("Imagenes Crt"));
    auto* todo = new QVBoxLayout(this);
    lvImagenes = nueva_lista(this, "lvImagenes",
                             {QStringLiteral("Imagen"), QStringLiteral("nro. imagen DNA"), QStringLiteral("Secuencial DNA"),
                              QStringLiteral("Estado"), QStringLiteral("Operacion")});
    PopupMenu1 = menu_de_lista(lvImagenes, "PopupMenu1");
    Marcarcomo1 = PopupMenu1->addMenu(QStringLiteral("Marcar como"));
    Marcarcomo1->setObjectName(QStringLiteral("Marcarcomo1"));
    EnviarcomoAlta1 = item_menu(Marcarcomo1, "EnviarcomoAlta1", QStringLiteral("Alta"));
    EnviarcomoBaja1 = item_menu(Marcarcomo1, "EnviarcomoBaja1", QStringLiteral("Baja"));
    Noenviar1 = item_menu(Marcarcomo1, "Noenviar1", QStringLiteral("Sin operacion"));
    Numerado1 = item_menu(Marcarcomo1, "Numerado1", QStringLiteral("Numerado"));
    MarcarcomoAnulado1 = item_menu(Marcarcomo1, "MarcarcomoAnulado1", QStringLiteral("Anulado"));
    MarcarcomoAnulado1->setVisible(false);
    Eliminar1 = item_menu(PopupMenu1, "Eliminar1", QStringLiteral("Eliminar"));
    todo->addWidget(lvImagenes, 1);

    todo->addWidget(grupo_imagen(this, txtImagen, txtSecuencial, cmbOperacion, btnActualizar,
                                 {QStringLiteral("Alta"), QStringLiteral("Baja")}));

    // "Cambiar Secuencial" would only change the text shown, never the CRT's numbers.
    grpSecuencial = new QGroupBox(QStringLiteral("Cambiar Secuencial"), this);
    grpSecuencial->setObjectName(QStringLiteral("grpSecuencial"));
    auto* sl = new QHBoxLayout(grpSecuencial);
    txtNroImagenDna = nueva_edicion(grpSecuencial, "txtNroImagenDna", 9, false);
    Button1 = new QPushButton(QStringLiteral("Actualizar"), grpSecuencial);
    Button1->setObjectName(QStringLiteral("Button1"));
    sl->addWidget(txtNroImagenDna);
    sl->addWidget(Button1);
    grpSecuencial->hide();
    todo->addWidget(grpSecuencial);

    botones_aceptar_cancelar(this, OKBtn, CancelBtn, todo);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    resize(640, 320);

    // Each action hands marco the rule to apply to the CRT, so the checks and the refresh are
    // written once.
    connect(EnviarcomoAlta1, &QAction::triggered, this, [this] { marco(marco_alta_imagen); });
    connect(EnviarcomoBaja1, &QAction::triggered, this, [this] { marco(marco_baja_imagen); });
    connect(Noenviar1, &QAction::triggered, this, [this] { marco(marco_sin_operacion_imagen); });
    // "Numerado" applies the same rule as "Sin operacion".
    connect(Numerado1, &QAction::triggered, this, [this] { marco(marco_sin_operacion_imagen); });
    connect(MarcarcomoAnulado1, &QAction::triggered, this, [this] { marco(marco_anulado_imagen); });
    connect(Eliminar1, &QAction::triggered, this, [this] { marco(elimino_marca_imagen); });
    connect(btnActualizar, &QPushButton::clicked, this, [this] { btnActualizarClick(); });
}

// The CRT has one current image, so the list holds a single row, with code 1. It is rebuilt from
// the crt object after each change, and without a CRT it stays empty.
void TfrmImgLineasCrt::muestro_fila()
{
    lvImagenes->clear();
    if (!crt)
        return;
    const EstadoImagenCrt e = estado_imagen_crt(*crt);
    lvImagenes->agrego_fila({QString::number(crt->imagen), QString::number(crt->imagen_num),
                             QString::number(crt->sec_imagen_num), e.estado, e.operacion},
                            1, false);
    // The apply icon stands for the states other than pending and annulled.
    QStyle::StandardPixmap icono = QStyle::SP_DialogApplyButton;
    if (e.icono == IconoImagen::Pendiente)
        icono = QStyle::SP_BrowserReload;
    else if (e.icono == IconoImagen::Anulado)
        icono = QStyle::SP_DialogCancelButton;
    // Columns count from 0, so 4 is the fifth one, "Operacion".
    lvImagenes->topLevelItem(0)->setIcon(4, style()->standardIcon(icono));
    // Clearing the list lost the chosen row. Choosing it again lets the next menu action pass the
    // test in marco.
    lvImagenes->setCurrentItem(lvImagenes->topLevelItem(0));
}

// crt must be set before this call; otherwise the inputs are emptied but no row is shown.
void TfrmImgLineasCrt::cargo_form()
{
    txtImagen->clear();
    txtSecuencial->clear();
    cmbOperacion->setCurrentIndex(-1);
    muestro_fila();
}

template <typename F>
void TfrmImgLineasCrt::marco(F&& regla)
{
    // The rules take the CRT by reference, so a null pointer has to be stopped here. The change
    // stays in that object, and saving it is left to whoever owns it.
    if (!crt || fila_elegida(lvImagenes) <= 0)
        return;
    regla(*crt);
    muestro_fila();
}

void TfrmImgLineasCrt::btnActualizarClick()
{
    if (!crt)
        return;
    const int num = entero_positivo(txtImagen);
    if (num <= 0)
        return void(rechazo(txtImagen, QStringLiteral("Imagen invalida")));
    // An empty sequence counts as 0 and is accepted, unlike in TfrmCrtImagenes, where it must be
    // at least 1. That is why the check below asks whether a value was read and not whether it is
    // above 0.
    const auto sec = leo_entero_formulario(txtSecuencial->text().trimmed().isEmpty() ? QStringLiteral("0") : txtSecuencial->text(),
                                           0, 999999999);
    if (!sec)
        return void(rechazo(txtSecuencial, QStringLiteral("Secuencial invalido")));
    if (cmbOperacion->currentIndex() < 0)
        return void(rechazo(cmbOperacion, QStringLiteral("Operacion invalida")));
    // The last argument is true for "Alta", index 0, and false for "Baja", index 1; an unchosen
    // operation was rejected above.
    ingreso_imagen(*crt, num, static_cast<int>(*sec), cmbOperacion->currentIndex() == 0);
    muestro_fila();
}

}  // namespace dravolt

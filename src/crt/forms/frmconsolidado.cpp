/*
 * Edits one consolidation of cargo: its operation name, trip start, plates, declarations and
 * deposits. cargo_form() copies gl_consolidado into m_datos and fills the widgets from that copy,
 * so it has to run before the dialog is used. From then on the list commands change m_datos at
 * once and redraw their list from it, while the typed fields stay in their widgets until
 * OKBtnClick() has checked them. That method moves the whole copy into gl_consolidado and saves
 * it, putting the previous record back if the save fails. Numerado decides whether changes to
 * declarations also leave marks in operacion and Accion.
 */
#include "crt/forms/frmconsolidado.h"

#include "base/fechas.h"
#include "base/mensajes.h"
#include "widgets/aviso_cambios.h"
#include "widgets/listviewex.h"
#include "widgets/teclado_formularios.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/te_aduanas.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_camiones.h"
#include "parties/te_semis.h"
#include "crt/forms/frmduacons.h"
#include "crt/forms/utiles_consolidado.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace dravolt {

TfrmConsolidado::TfrmConsolidado(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConsolidado"));
    setWindowTitle(QStringLiteral("Consolidacion de Carga"));
    nombre = nueva_edicion(this, "nombre", kNombreConsolidado, false);
    fecha = nueva_edicion(this, "fecha", 0, false);
    mascara_fecha(fecha);
    matriculatractora = nueva_edicion(this, "matriculatractora", kMatriculaConsolidado, false);
    MatriculaRemolque = nueva_edicion(this, "MatriculaRemolque", kMatriculaConsolidado, false);
    MatriculaSemiRemolque = nueva_edicion(this, "MatriculaSemiRemolque", kMatriculaConsolidado, false);

    listaDuas = nueva_lista(this, "listaDuas", {QStringLiteral("Dua"), QStringLiteral("Año"), QStringLiteral("Aduana")});
    PopupMenu1 = menu_de_lista(listaDuas, "PopupMenu1");
    Agregar1 = item_menu(PopupMenu1, "Agregar1", QStringLiteral("Agregar"));
    Modificar1 = item_menu(PopupMenu1, "Modificar1", QStringLiteral("Modificar"));
    Eliminar1 = item_menu(PopupMenu1, "Eliminar1", QStringLiteral("Eliminar"));
    listaDepo = nueva_lista(this, "listaDepo", {QStringLiteral("Codigo")});
    PopupMenu2 = menu_de_lista(listaDepo, "PopupMenu2");
    Agregar2 = item_menu(PopupMenu2, "Agregar2", QStringLiteral("Agregar"));
    Eliminar2 = item_menu(PopupMenu2, "Eliminar2", QStringLiteral("Eliminar"));

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Operacion:"), nombre);
    campos->addRow(QStringLiteral("Fecha:"), fecha);
    campos->addRow(QStringLiteral("Matricula Tractora:"), matriculatractora);
    campos->addRow(QStringLiteral("Matricula Remolque:"), MatriculaRemolque);
    campos->addRow(QStringLiteral("Matricula Semi:"), MatriculaSemiRemolque);
    auto* duas = new QGroupBox(QStringLiteral("Duas"), this);
    (new QVBoxLayout(duas))->addWidget(listaDuas);
    auto* depositos = new QGroupBox(QStringLiteral("Depositos"), this);
    (new QVBoxLayout(depositos))->addWidget(listaDepo);
    auto* listas = new QHBoxLayout;
    listas->addWidget(duas, 3);
    listas->addWidget(depositos, 1);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    todo->addLayout(listas, 1);
    // OKBtn and CancelBtn get their buttons from this call, so the connect() on OKBtn has to come
    // after it.
    botones_aceptar_cancelar(this, OKBtn, CancelBtn, todo);
    resize(640, 520);

    connect(Agregar1, &QAction::triggered, this, [this] { Agregar1Click(); });
    connect(Modificar1, &QAction::triggered, this, [this] { Modificar1Click(); });
    connect(Eliminar1, &QAction::triggered, this, [this] { Eliminar1Click(); });
    connect(Agregar2, &QAction::triggered, this, [this] { Agregar2Click(); });
    connect(Eliminar2, &QAction::triggered, this, [this] { Eliminar2Click(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    // The keyboard runs the same handlers as the menu, but its deletion is wrapped in
    // preguntando_al_eliminar(), whereas the menu entry connected above calls Eliminar1Click()
    // directly.
    teclas_lista(listaDuas, [this] { Agregar1Click(); }, [this] { Modificar1Click(); },
                 preguntando_al_eliminar(listaDuas, [this] { Eliminar1Click(); }));
    // The empty callback leaves deposits without a command to change them: a code is replaced by
    // deleting it and adding another.
    teclas_lista(listaDepo, [this] { Agregar2Click(); }, {}, preguntando_al_eliminar(listaDepo, [this] { Eliminar2Click(); }));
    aviso = new AvisoCambios(this);
}

// Qt sends Escape and the closing of the window here too, so neither skips the question. The
// accept() in OKBtnClick() does not pass through it.
void TfrmConsolidado::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

void TfrmConsolidado::cargo_form()
{
    if (!gl_consolidado)
        return;
    // Replaces the whole working copy: calling this again drops list changes that were not yet
    // saved.
    m_datos = *gl_consolidado;
    nombre->setText(m_datos.Nombre);
    muestro_fecha_mascara(fecha, m_datos.InicioViaje);
    matriculatractora->setText(m_datos.MatriculaTractora);
    MatriculaRemolque->setText(m_datos.MatriculaRemolque);
    MatriculaSemiRemolque->setText(m_datos.MatriculaSemiRemolque);
    muestro_duas();
    muestro_depositos();
}

// The list is rebuilt from scratch so that row i stands for item i of Duas. Modificar1Click() and
// Eliminar1Click() use the chosen row as that index, so no item may be skipped or reordered here.
void TfrmConsolidado::muestro_duas()
{
    listaDuas->limpio();
    for (int i = 0; i < m_datos.Duas.Count(); ++i) {
        const TDuaConsolidado& d = *m_datos.Duas.get_item(i);
        const QString aduana = gl_aduanas ? gl_aduanas->doy_Nombre(d.aduana) : QString();
        // arg() with a width pads with spaces on the left: declaration 123 takes the same six
        // characters as 123456.
        listaDuas->agrego_fila({QStringLiteral("%1").arg(d.dua, 6), QStringLiteral("%1").arg(d.ano, 4), aduana}, i,
                               false);
        if (d.operacion == QLatin1String("B")) {
            // Marked for removal at customs: shown struck out until customs accepts it.
            QTreeWidgetItem* fila = listaDuas->topLevelItem(listaDuas->topLevelItemCount() - 1);
            // Starts from the row's present font so that nothing but the strike-out changes. A
            // tree item keeps its font per column, hence the loop.
            QFont f = fila->font(0);
            f.setStrikeOut(true);
            for (int c = 0; c < listaDuas->columnCount(); ++c)
                fila->setFont(c, f);
        }
    }
}

void TfrmConsolidado::muestro_depositos()
{
    listaDepo->limpio();
    for (int i = 0; i < m_datos.Depositos.size(); ++i)
        listaDepo->agrego_fila({m_datos.Depositos.at(i)}, i, false);
}

// The dialog works on a local declaration, so cancelling leaves m_datos untouched. By the time
// exec() returns accepted the seals are already in nueva; number, year and office still have to be
// fetched.
void TfrmConsolidado::Agregar1Click()
{
    TDuaConsolidado nueva;
    TfrmDuaCons f(this);
    f.d = &nueva;
    f.cargo_form();
    if (f.exec() != QDialog::Accepted)
        return;
    nueva.dua = f.numero_dua();
    nueva.ano = f.ano_dua();
    nueva.aduana = f.aduana();
    // The mark matters later as well: Modificar1Click() lets a declaration marked "A" be edited,
    // and Eliminar1Click() takes it off the list outright.
    if (m_datos.Numerado) {
        nueva.operacion = QStringLiteral("A");
        m_datos.Accion = QStringLiteral("G");
    }
    m_datos.Duas.add() = nueva;
    muestro_duas();
    // Comes after muestro_duas(), which has just replaced the rows; a selection made earlier would
    // be lost.
    elijo_fila_nueva(listaDuas);
}

void TfrmConsolidado::Modificar1Click()
{
    TDuaConsolidado* d = m_datos.Duas.get_item(fila_elegida(listaDuas));
    if (!d)
        return;
    // What customs registered changes only by removing it and adding it again.
    if (m_datos.Numerado && d->operacion != QLatin1String("A")) {
        muestro_mensaje_error(QStringLiteral("Dua registrada en DNA: para cambiarla eliminela y vuelva a agregarla"));
        return;
    }
    // This time the dialog gets the item inside m_datos itself. Cancelling still changes nothing,
    // because seals are written on acceptance and the three values are copied below.
    TfrmDuaCons f(this);
    f.d = d;
    f.cargo_form();
    if (f.exec() != QDialog::Accepted)
        return;
    d->dua = f.numero_dua();
    d->ano = f.ano_dua();
    d->aduana = f.aduana();
    muestro_duas();
}

void TfrmConsolidado::Eliminar1Click()
{
    const int i = fila_elegida(listaDuas);
    TDuaConsolidado* d = m_datos.Duas.get_item(i);
    if (!d)
        return;
    // Take a numbered consolidation with one unmarked declaration and one marked "A". Deleting the
    // second erases it, as customs has not registered it; deleting the first keeps the item and
    // marks it "B", so the row remains.
    if (!m_datos.Numerado || !d->operacion.isEmpty()) {
        m_datos.Duas.elimino(i);
    } else {
        d->operacion = QStringLiteral("B");
        m_datos.Accion = QStringLiteral("Q");
    }
    muestro_duas();
}

void TfrmConsolidado::Agregar2Click()
{
    QInputDialog d(this);
    d.setObjectName(QStringLiteral("NuevoDeposito"));
    d.setInputMode(QInputDialog::TextInput);
    d.setWindowTitle(QStringLiteral("Nuevo Deposito"));
    d.setLabelText(QStringLiteral("Ingrese Codigo: "));
    if (auto* edit = d.findChild<QLineEdit*>())
        edit->setMaxLength(kDepositoConsolidado);
    if (d.exec() != QDialog::Accepted)
        return;
    // Repeats the limit of the edit box, which is set above only if findChild() finds that box.
    // Trimming comes first, so outer blanks do not use up the length.
    const QString codigo = d.textValue().trimmed().left(kDepositoConsolidado);
    if (codigo.isEmpty())
        return;
    m_datos.Depositos << codigo;
    muestro_depositos();
    elijo_fila_nueva(listaDepo);
}

void TfrmConsolidado::Eliminar2Click()
{
    const int i = fila_elegida(listaDepo);
    // removeAt() needs a valid index, so a row outside the list, such as when none is chosen, ends
    // here.
    if (i < 0 || i >= m_datos.Depositos.size())
        return;
    m_datos.Depositos.removeAt(i);
    muestro_depositos();
}

// Name, date and plates are checked in that order, and the first failure returns before m_datos or
// gl_consolidado is touched.
void TfrmConsolidado::OKBtnClick()
{
    if (!gl_consolidado)
        return;
    const QString n = nombre->text().trimmed();
    if (n.isEmpty()) {
        rechazo(nombre, QStringLiteral("Debe ingresar la Operacion"));
        return;
    }
    bool repetido = false;
    // A lookup that fails gives no answer about the name, so the save is abandoned instead of
    // taking the name as free.
    if (!sin_errores([&] { repetido = gl_consolidado->existe_nombre(n, m_datos.codigo); }))
        return;
    if (repetido) {
        rechazo(nombre, QStringLiteral("Ya existe un Consolidado con la Operacion ") + n);
        return;
    }
    const std::optional<QDate> inicio = leo_fecha_mascara(fecha);
    if (!inicio || es_fecha_cero(*inicio)) {
        rechazo(fecha, QStringLiteral("Fecha de Inicio de Viaje Incorrecta"));
        return;
    }
    // The plates are those of the fleet, as the manifest editor offers them: the tractor one of
    // the trucks, the trailer and the semi-trailer among the semi-trailers.
    const struct {
        QLineEdit* campo;
        bool camion;
    } matriculas[] = {{matriculatractora, true}, {MatriculaRemolque, false}, {MatriculaSemiRemolque, false}};
    for (const auto& m : matriculas) {
        const QString mat = m.campo->text().trimmed();
        // A blank plate is accepted, so all three are optional. A plate is also passed over when
        // its catalogue is not loaded, since there is nothing to look it up in.
        if (mat.isEmpty() || (m.camion ? !gl_camiones : !gl_semis))
            continue;
        int cod = 0;
        if (!sin_errores([&] { cod = m.camion ? gl_camiones->doy_codigo(mat) : gl_semis->doy_codigo(mat); }))
            return;
        if (cod <= 0) {
            rechazo(m.campo, (m.camion ? QStringLiteral("No existe un camion con matricula ")
                                       : QStringLiteral("No existe un semi/acoplado con matricula "))
                                 + mat);
            return;
        }
    }
    m_datos.Nombre = n;
    m_datos.InicioViaje = *inicio;
    m_datos.MatriculaTractora = matriculatractora->text();
    m_datos.MatriculaRemolque = MatriculaRemolque->text();
    m_datos.MatriculaSemiRemolque = MatriculaSemiRemolque->text();

    registro_consolidado& global = *gl_consolidado;
    // salvo() is called on the global record, so the working copy must be in place before saving.
    // antes holds the previous contents for the way back.
    const registro_consolidado antes = global;
    global = m_datos;
    if (!guardo_registro(QStringLiteral("el Consolidado"), [] { gl_consolidado->salvo(); })) {
        global = antes;
        return;
    }
    // Takes over the code the global record holds after saving, so that datos() agrees with it
    // once the dialog is accepted.
    m_datos.codigo = global.codigo;
    accept();
}

}  // namespace dravolt

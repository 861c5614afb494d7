/*
 * Builds the tabbed window with the printed sheets of one document and, in editing mode, writes
 * the texts back. Cargo_Form plans the sheets, resolves one template per kind and passes each
 * sheet to cargo_hoja, which parses the definition, loads the stored values and fills the canvas.
 * A memo and its stored value are tied by the memo's name: cargo_hoja puts it in NombrePlantilla
 * and guardo looks it up again. seteo_bases has to come before Cargo_Form; abro runs the whole
 * sequence on the global connections.
 */
#include "printing/forms/frmcamposimpresion.h"

#include "base/bitacora.h"
#include "base/errores.h"
#include "base/mensajes.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"
#include "widgets/aviso_cambios.h"
#include "reference/obj_paises.h"
#include "printing/datos_impresion.h"
#include "printing/definicion_fr3.h"
#include "printing/forms/lienzo_hoja.h"
#include "printing/forms/servicios_documentos.h"
#include "printing/motor/paginas_impresion.h"
#include "printing/te_impresion.h"

#include <QHBoxLayout>
#include <QHash>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace dravolt {

namespace {

// Joins the lines of a stored value into the one text a memo shows. guardo does not split them
// again: the edited text goes back as a single entry.
const QString kSaltoLinea = QStringLiteral("\r\n");

// The sheets of a document, in tab order.
struct HojaPlanificada {
    int tipo;                   // the template kind and the stored values' kind
    // 0 for the cover or the CRT; from 1 up for the continuation sheets.
    int orden;
    QString nombre;             // the tab's name
    QString titulo;             // its caption
    // Not owned: it points into the global reference data.
    const DatosImpresion* juego;
    QString conjunto;           // the data set's name when the reference data give none
};

}  // namespace

const QString TfrmCamposImpresion::kErrorGuardar = QStringLiteral("No se pudieron guardar los datos de impresion. Error: ");

// ---- Sheets ----

Thoja::Thoja(DBConn& db, DBConn& dbDna) : DatosImpresion(db, dbDna) {}

// The layout and the canvas belong to the tab through their Qt parent, the Thoja to m_hojas. Since
// the vector holds pointers, the returned reference stays good when more sheets are added, until
// destruyo_hojas or the end of the list.
Thoja& Thojas::add(QWidget* pagina, bool vista_previa)
{
    auto hoja = std::make_unique<Thoja>(db, dbDna);
    auto* capa = new QVBoxLayout(pagina);
    capa->setContentsMargins(0, 0, 0, 0);
    hoja->lienzo = new LienzoHoja(pagina);
    // The canvas of the tab "cont2" is named "lienzocont2", so each sheet's canvas can be found by
    // name.
    hoja->lienzo->setObjectName(QStringLiteral("lienzo") + pagina->objectName());
    hoja->lienzo->pongo_modo(vista_previa ? LienzoHoja::Modo::VistaPrevia : LienzoHoja::Modo::EdicionTexto);
    hoja->lienzo->ajusto_ancho_al_mostrar(true);
    capa->addWidget(hoja->lienzo);
    m_hojas.push_back(std::move(hoja));
    return *m_hojas.back();
}

// Null for an index outside 0..Count()-1, which lets Cargo_Form ask for the first sheet without
// checking the count.
Thoja* Thojas::get_item(int i)
{
    return i >= 0 && i < Count() ? m_hojas[static_cast<size_t>(i)].get() : nullptr;
}

// A single data set holds the sheet's fields. Its name must be the one the template's memos refer
// to, which is why cargo_hoja passes the name it resolved for the sheet.
motor::DatosInforme datos_vista_previa(const Tdatos& datos, const DatosImpresion* juego, const QString& conjunto)
{
    return {{conjunto, campos_hoja(datos, juego)}};
}

// ---- The window ----

TfrmCamposImpresion::TfrmCamposImpresion(QWidget* padre) : QDialog(padre)
{
    setObjectName(QStringLiteral("frmCamposImpresion"));
    setWindowTitle(QStringLiteral("Campos de Impresión"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(1280, 700);

    auto* capa = new QVBoxLayout(this);
    paginas = new QTabWidget(this);
    paginas->setObjectName(QStringLiteral("paginas"));
    capa->addWidget(paginas, 1);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("panelInferior"));
    auto* botones = new QHBoxLayout(panel);
    botones->setContentsMargins(0, 0, 0, 0);
    botones->addStretch(1);
    btnGuardar = new QPushButton(QStringLiteral("Guardar y Cerrar"), panel);
    btnGuardar->setObjectName(QStringLiteral("btnGuardar"));
    // Hidden until Cargo_Form knows whether the sheets are opened for editing.
    btnGuardar->setVisible(false);
    // Push buttons in a QDialog are auto-default; with that off, only the setDefault in Cargo_Form
    // decides whether Enter saves.
    btnGuardar->setAutoDefault(false);
    botones->addWidget(btnGuardar);
    capa->addWidget(panel);
    connect(btnGuardar, &QPushButton::clicked, this, &TfrmCamposImpresion::btnGuardarClick);
    // The sheets' memos are not fields of the window: the changes are the texts they confirm.
    aviso = new AvisoCambios(this, false);
}

void TfrmCamposImpresion::reject()
{
    // A text still open in a memo's editor counts as typed.
    for (int i = 0; hojas && i < hojas->Count(); ++i)
        if (const QPlainTextEdit* e = hojas->get_item(i)->lienzo->editor_texto(); e && e->document()->isModified())
            aviso->marco();
    // When the user chooses not to close, the base reject is skipped and the window stays open
    // with its texts.
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

TfrmCamposImpresion::~TfrmCamposImpresion() = default;

// Starts a new, empty list of sheets. Thojas keeps references to both connections, so they must
// outlive the window.
void TfrmCamposImpresion::seteo_bases(DBConn& db, DBConn& dbDna)
{
    hojas = std::make_unique<Thojas>(db, dbDna);
}

// Kind 2 and any unknown kind read as CRT. Kind 3 with "Chile" ends in "Plantilla de Continuacion
// para esa Empresa y Pais Destino: Chile".
QString TfrmCamposImpresion::mensaje_sin_plantilla(int tipo, const QString& pais)
{
    QString documento;
    switch (tipo) {
    case 1: documento = QStringLiteral("MIC"); break;
    case 3: documento = QStringLiteral("Continuacion"); break;
    default: documento = QStringLiteral("CRT"); break;
    }
    return QStringLiteral("No se encontro Plantilla de ") + documento + QStringLiteral(" para esa Empresa y Pais Destino: ") + pais;
}

// Works in two passes, templates first and sheets second. A failure in the second pass can leave
// tabs already added, so after false the window has to be discarded, as abro does. OrdenDoc is
// only kept in GlobOrdenDoc; the sheet numbers come from the plan.
bool TfrmCamposImpresion::Cargo_Form(int TipoDocumento, int cod_emp, int cod_pais, int CodigoDocumento, int OrdenDoc,
                                     bool vista_previa)
{
    btnGuardar->setVisible(!vista_previa);
    btnGuardar->setDefault(!vista_previa);
    GlobTipoDoc = TipoDocumento;
    GlobCodigoDoc = CodigoDocumento;
    GlobOrdenDoc = OrdenDoc;
    // Kind 3 is refused here because continuation sheets open only along with their manifest.
    if (!hojas || (TipoDocumento != 1 && TipoDocumento != 2))
        return false;
    try {
        QList<HojaPlanificada> lista;
        if (TipoDocumento == 2) {
            lista.append({2, 0, QStringLiteral("caratula"), QStringLiteral("Caratula"), gl_datos_impresion_crt.get(),
                          QStringLiteral("XMLCabezalCRT")});
        } else {
            lista.append({1, 0, QStringLiteral("caratula"), QStringLiteral("Caratula"), gl_datos_impresion_mic.get(),
                          QStringLiteral("XMLCabezalMIC")});
            // Used only to ask how many continuation sheets are stored; each sheet loads its own
            // values later.
            Tdatos cuenta(hojas->db, hojas->dbDna);
            const int continuaciones = cuenta.cantidad_hojas_continuacion(CodigoDocumento);
            // The cover counts as sheet 1, so with two continuations the tabs are "Caratula",
            // "Hoja 2" (cont1) and "Hoja 3" (cont2).
            for (int j = 1; j <= continuaciones; ++j)
                lista.append({3, j, QStringLiteral("cont") + QString::number(j), QStringLiteral("Hoja ") + QString::number(j + 1),
                              gl_datos_impresion_miccrt.get(), QStringLiteral("XMLMicCrt")});
        }

        // Every kind's template first: nothing opens when one of them is missing.
        PlantillaImpresion plantilla(hojas->dbDna, hojas->db);
        // Keyed by kind, so the continuation sheets share one lookup: a manifest with five of them
        // resolves two templates, not six.
        QHash<int, QByteArray> definiciones;
        for (const HojaPlanificada& h : lista) {
            if (definiciones.contains(h.tipo))
                continue;
            plantilla.inicializo();
            if (!plantilla.Cargo_X_Pais_Empresa(cod_pais, cod_emp, h.tipo)) {
                // The message falls back to the country's number when the reference data are not
                // loaded or give no name.
                const QString pais = gl_paises ? gl_paises->doy_nombre(cod_pais) : QString();
                muestro_mensaje_error(mensaje_sin_plantilla(h.tipo, pais.isEmpty() ? QString::number(cod_pais) : pais));
                return false;
            }
            definiciones.insert(h.tipo, plantilla.definicion_fr3());
        }
        for (const HojaPlanificada& h : lista)
            if (!cargo_hoja(h.tipo, h.orden, h.nombre, h.titulo, definiciones.value(h.tipo), h.juego, h.conjunto, vista_previa))
                return false;
    } catch (const ErrorBase& e) {
        muestro_mensaje_error(e.texto());
        return false;
    }
    paginas->setCurrentIndex(0);
    if (Thoja* primera = hojas->get_item(0))
        primera->lienzo->setFocus(Qt::OtherFocusReason);
    return true;
}

// The order matters: the stored texts are put into the parsed definition before the canvas loads
// it, and the memos are made editable after that, once the canvas has them. Only the copy in d
// changes, so sheets that share a definition do not see each other's texts.
bool TfrmCamposImpresion::cargo_hoja(int tipo, int orden, const QString& nombre_tab, const QString& titulo,
                                     const QByteArray& definicion, const DatosImpresion* juego, const QString& conjunto_defecto,
                                     bool vista_previa)
{
    DefinicionFr3 d;
    QString error;
    // Parsed before the tab is created, so an unreadable definition adds no empty tab. The detail
    // goes to the log and the user gets the general message.
    if (!leo_definicion_fr3(definicion, d, &error)) {
        qCWarning(lcGeneral).noquote() << "Plantilla de impresion de tipo" << tipo << ":" << error;
        muestro_mensaje_error(mensaje_definicion_no_valida());
        return false;
    }
    auto* tab = new QWidget;
    tab->setObjectName(nombre_tab);
    paginas->addTab(tab, titulo);
    Thoja& h = hojas->add(tab, vista_previa);
    connect(h.lienzo, &LienzoHoja::texto_cambiado, aviso, &AvisoCambios::marco);
    h.tipo = tipo;
    h.orden = orden;
    h.nombre_conjunto = nombre_conjunto_hoja(juego, conjunto_defecto);
    // DatosImpresion is here the sheet's Tdatos member, not the class of the same name.
    // GlobCodigoDoc must already be set, which Cargo_Form does at its start.
    h.DatosImpresion.cargo(tipo, GlobCodigoDoc, orden);

    if (!vista_previa) {
        // The memos bound to a field show the stored text of that field, and remember which
        // stored value they write back; a field without a stored value shows nothing.
        for (ElementoFr3& e : d.objetos) {
            // Objects of other classes stay as the template defines them.
            if (e.clase != QLatin1String("TfrxMemoView"))
                continue;
            // A DataField of blanks counts as unbound; the same test below decides which memos can
            // be edited.
            const QString campo = e.valor(QStringLiteral("DataField")).trimmed();
            if (campo.isEmpty())
                continue;
            if (Tdato* v = h.DatosImpresion.get_campo(campo)) {
                // This name is the key guardo uses to find the value again from the memo.
                v->NombrePlantilla = e.valor(QStringLiteral("Name"));
                // The stored lines "A" and "B" become the one text "A\r\nB".
                e.pongo(QStringLiteral("Text"), v->datos.join(kSaltoLinea));
            } else {
                e.pongo(QStringLiteral("Text"), QString());
            }
        }
    }
    if (!h.lienzo->cargo(d, &error)) {
        qCWarning(lcGeneral).noquote() << "Plantilla de impresion de tipo" << tipo << ":" << error;
        muestro_mensaje_error(mensaje_definicion_no_valida());
        return false;
    }
    if (vista_previa) {
        h.lienzo->pongo_datos(datos_vista_previa(h.DatosImpresion, juego, h.nombre_conjunto));
    } else {
        // A memo without a field is fixed text of the template and has no stored value to receive
        // an edit, so it stays locked.
        for (ItemMemoHoja* m : h.lienzo->memos())
            m->pongo_editable(!m->elemento().valor(QStringLiteral("DataField")).trimmed().isEmpty());
    }
    return true;
}

// Copies the memos' texts into the stored values sheet by sheet, then writes all the sheets at
// once. Any ErrorBase on the way leaves before the commit, and the window keeps its texts for
// another try.
bool TfrmCamposImpresion::guardo()
{
    if (!hojas)
        return false;
    if (hojas->Count() == 0) {
        aviso->olvido();  // no sheet opened: nothing to write
        return true;
    }
    // A memo with its editor still open does not yet hold what was typed, so open editors are
    // confirmed before any text is read.
    for (int i = 0; i < hojas->Count(); ++i)
        hojas->get_item(i)->lienzo->confirmo_edicion();
    try {
        // The cover's save removes the continuation sheets' rows; each sheet then writes its
        // own back. All of it stands or falls together, and is written together.
        Transaccion tx(hojas->db);
        // Relies on Cargo_Form placing the cover, or the CRT, first in the list.
        GuardoHojasJuntas juntas(hojas->get_item(0)->DatosImpresion);
        for (int i = 0; i < hojas->Count(); ++i) {
            Thoja* h = hojas->get_item(i);
            h->DatosImpresion.Marcar_Modificados(false);
            for (const ItemMemoHoja* m : h->lienzo->memos()) {
                // An empty name cannot tell one stored value from another, so it is not looked up.
                if (m->nombre().isEmpty())
                    continue;
                // The whole text replaces the list of lines as one entry, with its line breaks
                // inside.
                if (Tdato* v = h->DatosImpresion.get_campo_por_NombrePlantilla(m->nombre()))
                    v->datos = QStringList{m->texto()};
            }
            juntas.agrego(h->DatosImpresion);
        }
        // Runs only after every sheet has been added, since the group is written as a whole.
        juntas.escribo();
        tx.commit();
        // Changes are forgotten only after the commit, so closing after a failed save still asks.
        aviso->olvido();
    } catch (const ErrorBase& e) {
        qCWarning(lcGeneral).noquote() << "Campos de impresion del documento" << GlobCodigoDoc << ":" << e.texto();
        muestro_mensaje_error(kErrorGuardar + e.texto());
        return false;
    }
    return true;
}

void TfrmCamposImpresion::btnGuardarClick()
{
    if (guardo())
        accept();
}

// Does nothing, without a message, when the global connections are missing. The window lives on
// the stack for as long as the modal exec runs, so its sheets go with it on return.
void TfrmCamposImpresion::abro(QWidget* padre, int tipo, int empresa, int pais, int codigo, bool vista_previa)
{
    if (!gl_cons_dna || !gl_datos)
        return;
    TfrmCamposImpresion f(padre);
    f.seteo_bases(gl_datos->cons.Database(), gl_cons_dna->Database());
    if (!f.Cargo_Form(tipo, empresa, pais, codigo, 0, vista_previa))
        return;
    // Adds the maximised flag and keeps the other state bits.
    f.setWindowState(f.windowState() | Qt::WindowMaximized);
    f.exec();
}

void instalo_campos_impresion()
{
    servicios_documentos().campos_impresion = &TfrmCamposImpresion::abro;
}

}  // namespace dravolt

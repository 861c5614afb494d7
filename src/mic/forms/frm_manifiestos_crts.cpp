// "Crts Afectados": the CRT lines with balance, their allocation to the manifest and the
// commands on the allocated lines.
#include "base/mensajes.h"
#include "database/filas_sqlite.h"
#include "widgets/aviso_cambios.h"
#include "widgets/items_combo.h"
#include "widgets/listviewex.h"
#include "widgets/numeros_formulario.h"
#include "reference/forms/utiles_formularios.h"
#include "parties/te_camiones.h"
#include "crt/descripciones_lineas.h"
#include "crt/forms/frm_crt.h"
#include "crt/forms/frm_crt_imagenes.h"
#include "crt/forms/utiles_crt.h"
#include "crt/te_crt.h"
#include "crt/te_mic_crt_imagenes.h"
#include "mic/editor_mic.h"
#include "mic/forms/frm_manifiestos.h"
#include "mic/forms/frm_manifiestos_comun.h"
#include "mic/forms/frm_numera_manual.h"
#include "mic/forms/modi_linea.h"
#include "mic/te_mic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

namespace dravolt {

using namespace manifiestos;

// What the grid of carried lines shows of their CRTs, read at once for all of them.
struct EstadoCrtsLlevados {
    QHash<QPair<int, int>, QString> descripciones;   // by CRT and line
    QSet<int> sin_desglose;                          // the CRTs that wait for their freight split
    QSet<int> sin_origen;                            // those that name no origin of their goods
};

namespace {

// The CRT lines of the chosen CRT, each row carrying its record.
class FilasLineasCrt : public ListaRegistros {
public:
    explicit FilasLineasCrt(TListViewEx* l) : m_l(l) {}
    void limpio() override { m_l->clear(); }
    void agrego(const QStringList& columnas, const id_en_lista& r) override
    {
        auto* it = new QTreeWidgetItem(m_l, columnas);
        it->setData(0, Qt::UserRole, r.codigo);
        it->setData(0, kRolLinea, r.linea);
        it->setData(0, Qt::UserRole + 2, r.saldo);
        it->setData(0, Qt::UserRole + 3, r.tipoDeBulto);
        if (r.saldo == 0)
            for (int c = 0; c < m_l->columnCount(); ++c)
                it->setBackground(c, kPlata);
    }

private:
    TListViewEx* m_l;
};

EstadoCrtsLlevados leo_crts_llevados(const mic& m, crt& c)
{
    EstadoCrtsLlevados r;
    // The lines' descriptions in one read (the rows go into the list at once).
    QList<int> codigos;
    for (int i = 0; i < m.crts.Count(); ++i)
        codigos << m.crts.get_item(i)->cod_crt;
    TVtxQuery consulta(c.base());
    r.descripciones = descripciones_de_lineas(consulta, codigos);
    // The CRTs that wait for their freight split, and those that name no origin of their
    // goods, in one read instead of one per CRT. Its keys bound to a statement kept prepared
    // on the connection.
    if (!codigos.isEmpty()) {
        QVariantList valores;
        const QString sentencia = QStringLiteral("select codigo, falta_desglose, origen_mercaderia from TR600004 where codigo")
                                  + lugares_en(codigos, valores);
        leo_guardada(c.base(), sentencia, valores, consulta.log, [&](auto& filas) {
            while (filas.siguiente()) {
                if (filas.entero(1) == 1)
                    r.sin_desglose.insert(filas.entero(0));
                if (filas.entero(2) <= 0)
                    r.sin_origen.insert(filas.entero(0));
            }
        });
    }
    return r;
}

}  // namespace

void TFrm_Manifiestos::empresa_crtChange()
{
    const int emp = codigo_elegido(empresa_crt);
    if (gl_crt)
        m_leido.crts_de = lleno(crts, [emp](ListaItems& l) { gl_crt->cargo_crts_con_saldo(emp, l); }, true, false) && m_llenando
                              ? emp
                              : -1;
    else
        crts->clear();
    lista->clear();
}

void TFrm_Manifiestos::crtsChange()
{
    const int cod = codigo_elegido(crts);
    FilasLineasCrt filas(lista);
    if (gl_crt && cod > 0)
        sin_errores([&] { gl_crt->cargo_lista_descripciones(cod, filas); });
}

// The rows of the carried lines, each with its state's icon, written over the rows `lineas` kept
// from its last fill while there are any; the CRTs that wait for their freight split added to
// `sin_desglose`, those without origin of goods to m_crts_sin_origen.
QList<QTreeWidgetItem*> TFrm_Manifiestos::filas_lineas_llevadas(mic& m, const EstadoCrtsLlevados& estado,
                                                                QStringList& sin_desglose)
{
    QList<QTreeWidgetItem*> filas;
    filas.reserve(m.crts.Count() * 4);
    QIcon iconos[4];   // each state's icon made once per fill
    const NotacionNumeros notacion;   // the numbers' notation, taken once per fill
    // The CRTs without origin of goods already named, each looked up at once rather than along
    // the list (every CRT of a large manifest may be one).
    QSet<QString> sin_origen_nombrados(m_crts_sin_origen.cbegin(), m_crts_sin_origen.cend());
    for (int i = 0; i < m.crts.Count(); ++i) {
        Mic_CRT& c = *m.crts.get_item(i);
        const mic_crt_imagen* img = c.imagenes.get_imagen_ultima();
        const bool falta_desglose = estado.sin_desglose.contains(c.cod_crt);
        if (falta_desglose)
            sin_desglose << c.numero_crt.trimmed();
        if (estado.sin_origen.contains(c.cod_crt)) {
            const QString numero = c.numero_crt.trimmed();
            if (!sin_origen_nombrados.contains(numero)) {
                sin_origen_nombrados.insert(numero);
                m_crts_sin_origen << numero;
            }
        }
        // What every line of the CRT shows alike, written once for them all.
        const QString dna = QString::number(c.numero_dna).rightJustified(2);
        const QString imagen = img ? QString::number(img->imagen) : QString();
        const QString secuencial = img ? QString::number(img->secuencial) : QString();
        for (int j = 0; j < c.lineas.Count(); ++j) {
            const Mic_linea& l = *c.lineas.get_item(j);
            // A row the grid kept from its last fill, every cell and datum written over (Qt
            // leaves a cell given the text it has as it is), or a new one.
            QTreeWidgetItem* it = lineas->fila_conservada();
            const bool nueva = it == nullptr;
            if (nueva)
                it = new QTreeWidgetItem;
            int columna = 0;
            for (const QString& texto : {c.numero_crt, dna, QString::number(l.linea).rightJustified(3),
                                         estado.descripciones.value({c.cod_crt, l.linea}), notacion.cantidad(l.bultos, 3),
                                         notacion.numero(l.pesobruto, 3), notacion.numero(l.valor, 2), imagen, secuencial})
                it->setText(columna++, texto);
            it->setData(0, Qt::UserRole, c.cod_crt);
            it->setData(0, kRolLinea, l.linea);
            const int icono = !l.numerado ? 0 : l.operacion == QLatin1String("B") ? 3 : 1;
            if (nueva || it->data(0, Qt::UserRole + 2).toInt() != icono) {
                it->setData(0, Qt::UserRole + 2, icono);
                if (iconos[icono].isNull())
                    iconos[icono] = icono_linea(icono);
                it->setIcon(0, iconos[icono]);
            }
            if (falta_desglose)
                it->setToolTip(0, texto_falta_desglose(c.numero_crt));
            else if (!nueva && it->data(0, Qt::ToolTipRole).isValid())
                it->setData(0, Qt::ToolTipRole, QVariant());
            filas << it;
        }
    }
    return filas;
}

void TFrm_Manifiestos::mostrar_crt_afectados()
{
    m_detalle_al_crear.clear();
    if (!gl_mic || !gl_crt)
        return;
    lineas->vacio_conservando_filas();
    mic& m = *gl_mic;
    sin_errores([&] {
        const EstadoCrtsLlevados estado = leo_crts_llevados(m, *gl_crt);
        m_crts_sin_origen.clear();
        QStringList sin_desglose;
        const QList<QTreeWidgetItem*> filas = filas_lineas_llevadas(m, estado, sin_desglose);
        lineas->addTopLevelItems(filas);
        lineas->descarto_filas_conservadas();
        aviso_desglose->setText(texto_aviso_desglose(sin_desglose));
        aviso_desglose->setVisible(!sin_desglose.isEmpty());
        muestro_aviso_casillas();
        lineas->ajusto_ancho_al_contenido(0);      // CRT numbers whole, whatever their length
        lineas->ajusto_ancho_al_contenido(3);      // and the goods
    });
    boton_precintos->setEnabled(lineas->topLevelItemCount() > 0);
    transito->setVisible(lineas->topLevelItemCount() > 0);
    MostrarOficializaWeb();
    // A line added, changed or removed here changes what each container takes: the page
    // "Contenedores" shows and counts it at once, not after the save. A fill for a manifest
    // shows the containers, with their links, right after.
    if (resumen_contenedores && !m_llenando)
        Muestro_asos_contenedores();
}

// Sending the manifest by the web is offered only while it carries no CRT line.
void TFrm_Manifiestos::MostrarOficializaWeb()
{
    if (!gl_mic)
        return;
    if (lineas->topLevelItemCount() > 0) {
        oficializaWeb->hide();
        oficializaWeb->setChecked(false);
        gl_mic->OficializaWeb = false;
    } else {
        oficializaWeb->show();
        oficializaWeb->setChecked(gl_mic->OficializaWeb);
        oficializaWeb->setEnabled(!gl_mic->numerado);
    }
}

// Said, never refused: the manifest is saved and prints those boxes empty until the truck or the
// CRTs are completed.
void TFrm_Manifiestos::muestro_aviso_casillas()
{
    QStringList avisos;
    const int cod = codigo_elegido(mat_trac);
    if (gl_camiones && cod > 0)
        sin_errores([&] {
            if (!gl_camiones->cargo(cod))
                return;
            if (QString t = casillas_vacias_camion(*gl_camiones); !t.isEmpty())
                avisos << t.replace(0, 1, t.at(0).toUpper());
        });
    if (const QString t = aviso_crts_sin_origen(m_crts_sin_origen); !t.isEmpty())
        avisos << t;
    aviso_casillas->setText(avisos.join(QLatin1Char('\n')));
    aviso_casillas->setVisible(!avisos.isEmpty());
}

QString TFrm_Manifiestos::texto_aviso_desglose(const QStringList& numeros)
{
    if (numeros.isEmpty())
        return QString();
    if (numeros.size() == 1)
        return QStringLiteral("Falta el desglose del flete del CRT ") + numeros.front()
               + QStringLiteral(": ábralo con \"Modificar CRT\" para completarlo.");
    return QStringLiteral("Falta el desglose del flete de los CRT ") + numeros.join(QStringLiteral(", "))
           + QStringLiteral(": ábralos con \"Modificar CRT\" para completarlos.");
}

bool TFrm_Manifiestos::lineasDragOver() const
{
    const QTreeWidgetItem* it = lista->currentItem();
    return it && it->isSelected() && it->data(0, Qt::UserRole + 2).toInt() == 1;
}

void TFrm_Manifiestos::lineasDragDrop()
{
    if (!gl_mic || !gl_crt || !lineasDragOver())
        return;
    const QTreeWidgetItem* fila = lista->currentItem();
    const int cod_crt = fila->data(0, Qt::UserRole).toInt();
    const int nro_linea = fila->data(0, kRolLinea).toInt();
    const QString tipo_bulto = fila->data(0, Qt::UserRole + 3).toString();
    mic& m = *gl_mic;
    if (m.esta_Crt_en_las_lineas(cod_crt, nro_linea))
        return;
    const bool asignada = sin_errores([&] {
        crt& c = *gl_crt;
        if (!c.cargo(cod_crt))
            return;
        Mic_CRT& e = m.crts.agrego_crt(cod_crt);
        e.numero_crt = c.Numero.trimmed();   // as stored: the refusals name the CRT by it
        e.imagen = c.doy_imagen(cod_crt);
        if (e.imagen != 0)
            e.imagenes.add_imagen(e.imagen).crt = cod_crt;
        double valor = 0, peso = 0, bultos = 0;
        c.saldo_de_la_linea(cod_crt, nro_linea, valor, peso, bultos);
        Mic_linea& l = e.lineas.agrego_linea(nro_linea);
        l.operacion = QStringLiteral("A");
        l.valor = valor;
        l.pesobruto = peso;
        l.bultos = bultos;
        l.monto_flete = c.flete_prorrateado(valor, bultos, peso);
        l.monto_seguro = c.seguro_prorrateado(valor, bultos, peso);
        l.tipoBulto = tipo_bulto;
        if (const crt_lin* guardada = c.get_linea(nro_linea)) {
            // The goods allocated, so that the save can tell when another workstation changes them.
            l.con_mercaderia_crt = true;
            l.descripcion_crt = guardada->descripcionEnvio;
            l.tipobulto_crt = guardada->tipobulto;
        }
        // Each container takes what the ones before it left of the line.
        for (int i = 0; i < m.Contenedores.Count(); ++i)
            asocio_lo_que_queda(l, m.Contenedores.get_item(i)->numero);
    });
    if (asignada && m.esta_Crt_en_las_lineas(cod_crt, nro_linea))
        aviso->marco();     // the CRT lines have their own change codes, not the header's
    mostrar_crt_afectados();
}

bool TFrm_Manifiestos::linea_elegida(Mic_CRT*& c, Mic_linea*& l) const
{
    c = nullptr;
    l = nullptr;
    const QTreeWidgetItem* it = lineas->currentItem();
    if (!it || !gl_mic)
        return false;
    c = gl_mic->crts.get_cod_crt(it->data(0, Qt::UserRole).toInt());
    if (c)
        l = c->lineas.get_linea(it->data(0, kRolLinea).toInt());
    return c && l;
}

void TFrm_Manifiestos::Eliminar2Click()
{
    Mic_CRT* c = nullptr;
    Mic_linea* l = nullptr;
    if (!linea_elegida(c, l))
        return;
    if (!pregunto_advertencia(QStringLiteral("Va a desafectar la linea ") + QString::number(l->linea) + QStringLiteral(" del CRT ")
                              + c->numero_crt + QStringLiteral(".\r¿Confirma?")))
        return;
    if (l->numerado) {
        l->operacion = QStringLiteral("B");
        if (!c->lineas.tiene_lineas_sin_baja())
            c->operacion = QStringLiteral("B");
    } else {
        for (int i = 0; i < c->lineas.Count(); ++i)
            if (c->lineas.get_item(i) == l) {
                c->lineas.elimino(i);
                break;
            }
        if (c->lineas.Count() == 0)
            for (int i = 0; i < gl_mic->crts.Count(); ++i)
                if (gl_mic->crts.get_item(i) == c) {
                    gl_mic->crts.elimino(i);
                    break;
                }
    }
    aviso->marco();
    mostrar_crt_afectados();
}

void TFrm_Manifiestos::Modificar2Click()
{
    Mic_CRT* c = nullptr;
    Mic_linea* l = nullptr;
    if (!linea_elegida(c, l))
        return;
    Tmodi_linea f(this);
    f.lin_Mic = l;
    sin_errores([&] { f.cargo_form(c->cod_crt, cambio_de_linea(cambios_lineas, c->cod_crt, l->linea)); });
    if (f.exec() == QDialog::Accepted) {
        if (f.cambio)
            anoto_cambio_linea(cambios_lineas, *f.cambio);
        if (l->operacion == QLatin1String("A") && c->operacion.isEmpty() && c->numero_dna == 0)
            c->operacion = QStringLiteral("A");
        aviso->marco();
    }
    mostrar_crt_afectados();
}

void TFrm_Manifiestos::ModificarCRT1Click()
{
    Mic_CRT* c = nullptr;
    Mic_linea* l = nullptr;
    if (!linea_elegida(c, l) || !gl_crt)
        return;
    const int cod = c->cod_crt;
    bool cargado = false;
    if (!sin_errores([&] { cargado = gl_crt->cargo(cod); }) || !cargado)
        return;
    TFrm_Crt f(this);
    f.alta = false;
    f.Cargo_Form(false);
    const bool aceptado = f.exec() == QDialog::Accepted;
    if (aceptado) {
        if (f.cambio_datos)
            c->operacion = c->numero_dna <= 0 ? QStringLiteral("A") : QStringLiteral("M");
        const int img = f.imagen->text().trimmed().toInt();
        if (img != 0) {
            if (mic_crt_imagen* u = c->imagenes.get_imagen_ultima()) {
                if (u->operacion == QLatin1String("A")) {
                    u->imagen = img;
                } else if (u->imagen != img) {
                    mic_crt_imagen& n = c->imagenes.add_imagen(img);
                    n.secuencial = c->imagenes.Count();
                    n.operacion = QStringLiteral("A");
                }
            } else {
                c->imagenes.add_imagen(img);
            }
            if (!f.cambio_datos)
                c->operacion = QStringLiteral("I");
        }
    }
    if (f.cambio_datos)
        sin_errores([&] {
            if (gl_mic->crt_esta_afectado_solo_a_este_mic(gl_mic->id(), cod))
                gl_mic->modifico_afectaciones_a_totales_crt(*gl_crt);
        });
    if (f.cambio_datos || (aceptado && f.imagen->text().trimmed().toInt() != 0))
        aviso->marco();
    mostrar_crt_afectados();
}

void TFrm_Manifiestos::numera_manualClick()
{
    Mic_CRT* c = nullptr;
    Mic_linea* l = nullptr;
    if (!linea_elegida(c, l) || !gl_crt)
        return;
    TFrm_numera_manual f(this);
    sin_errores([&] { f.conoc->setText(gl_crt->doy_numero(c->cod_crt)); });
    f.imagen->setText(QString::number(c->imagen));
    f.secuencial->setText(QString::number(c->imagenes.Count()));
    if (f.exec() != QDialog::Accepted)
        return;
    c->numero_dna = TFrm_numera_manual::entero(f.nro_dna);
    c->imagen = c->imagen_num = TFrm_numera_manual::entero(f.imagen);
    const int sec = TFrm_numera_manual::entero(f.secuencial);
    c->sec_imagen = sec - 1;
    c->sec_imagen_num = sec;
    if (c->numero_dna != 0) {
        c->lineas.numero_lineas();
        c->operacion.clear();
    } else {
        c->lineas.desnumero_lineas();
    }
    aviso->marco();
    mostrar_crt_afectados();
}

void TFrm_Manifiestos::Numerada1Click(bool numerada)
{
    Mic_CRT* c = nullptr;
    Mic_linea* l = nullptr;
    if (!linea_elegida(c, l))
        return;
    const QString operacion = numerada ? QString() : QStringLiteral("A");
    if (l->numerado != numerada || l->operacion != operacion)
        aviso->marco();
    l->numerado = numerada;
    l->operacion = operacion;
    mostrar_crt_afectados();
}

void TFrm_Manifiestos::Imagenes1Click()
{
    Mic_CRT* c = nullptr;
    Mic_linea* l = nullptr;
    if (!linea_elegida(c, l) || !gl_mics_lista || gl_mic->numero_dna.trimmed().isEmpty())
        return;
    if (!TfrmCrtImagenes::abro(this, c->cod_crt))
        return mostrar_crt_afectados();
    aviso->marco();
    if (mic_lista* e = gl_mics_lista->get_mic(gl_mic->id())) {
        c->imagenes.inicializar();
        for (int i = 0; i < e->imagenes.Count(); ++i) {
            const mic_crt_imagen& o = *e->imagenes.get_item(i);
            mic_crt_imagen& n = c->imagenes.add_imagen(o.imagen);
            n.mic = gl_mic->id();
            n.crt = o.crt;
            n.secuencial = o.secuencial;
            n.operacion = o.operacion;
        }
        if (e->cambio_imagenes())
            c->operacion = QStringLiteral("I");
    }
    mostrar_crt_afectados();
}

void TFrm_Manifiestos::QuemarTodo1Click()
{
    Mic_CRT* c = nullptr;
    Mic_linea* l = nullptr;
    if (!linea_elegida(c, l))
        return;
    TfrmImgLineasCrt f(this);
    f.crt = c;
    sin_errores([&] { f.cargo_form(); });
    const QString operacion = c->operacion;
    const bool aceptado = f.exec() == QDialog::Accepted;
    if (c->tiene_cambioImagen(c->imagen))
        c->operacion = QStringLiteral("I");
    else if (c->operacion == QLatin1String("I"))
        c->operacion.clear();
    if (aceptado || c->operacion != operacion)
        aviso->marco();
    mostrar_crt_afectados();
}

}  // namespace dravolt

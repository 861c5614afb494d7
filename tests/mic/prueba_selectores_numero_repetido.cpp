// The pickers and the lists of CRTs and manifests as the clerk reads them. Two documents of one
// number (manifests repeated inside a company from before numbers were kept unique, CRTs of one
// number in two companies listed together): every command that starts with a picker acts on the
// row the clerk chose, with Enter or "Aceptar", and on nothing, with a message, when the number
// typed is on both rows and neither is chosen; what the command did is read from the stored rows
// and from what it opened or handed on. Every list filled by a search shows its rows whole.

#include "acciones_documentos_prueba.h"
#include "app/forms/acciones_crt.h"
#include "app/forms/acciones_mic.h"
#include "crt/forms/frm_crt.h"
#include "crt/forms/frm_crt_imagenes.h"
#include "crt/forms/frmelimino_crt.h"
#include "crt/forms/frmlistadocrts.h"
#include "crt/forms/sel_crt.h"
#include "crt/te_mic_crt_imagenes.h"
#include "mic/forms/frm_manifiestos.h"
#include "mic/forms/frmlistadomics.h"
#include "parties/forms/maestros_programa.h"
#include "parties/te_clientes.h"
#include "support/espera_prueba.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <set>

namespace dravolt::pruebas {
namespace {

// What the picker's steps need of either picker.
struct Selector {
    QDialog* dialogo;
    QLineEdit* numero;
    TListViewEx* lista;
    QPushButton* aceptar;
};

Selector de(Tleer_mic* l)
{
    return {l, l->num, l->Lista, l->OK};
}
Selector de(Tsel_crt* s)
{
    return {s, s->numero, s->Lista, s->ok};
}

QTreeWidgetItem* fila_de(const TListViewEx* lista, int clave)
{
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        if (TListViewEx::codigo_de(lista->topLevelItem(i)) == clave)
            return lista->topLevelItem(i);
    return nullptr;
}

class SelectoresNumeroRepetido : public AccionesDocumentos {
protected:
    void SetUp() override
    {
        AccionesDocumentos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // No default company: the pickers list every company's documents.
        gl_empresa_def.clear();
        instalo_acciones_crt(*principal);
        instalo_acciones_mic(*principal);
        gl_mics_lista = std::make_unique<mics_lista>(db(), *gl_manifiestos_del_crt);
        // Manifests stored before one number per company was kept unique.
        ejecuto(QStringLiteral("drop index TR600007X02"));
    }
    void TearDown() override
    {
        gl_mics_lista.reset();
        AccionesDocumentos::TearDown();
    }

    // Two manifests of the first company numbered `numero`, in state 3 ("Con Errores"), with
    // customs numbers of their own when asked.
    std::pair<int, int> dos_manifiestos(const QString& numero, bool con_dna)
    {
        const int a = manifiesto(numero, con_dna ? numero + QStringLiteral("-DNA-A") : QString(), 3);
        const int b = manifiesto(numero + QStringLiteral("-B"), con_dna ? numero + QStringLiteral("-DNA-B") : QString(), 3);
        ejecuto(QStringLiteral("update TR600007 set numero = '%1' where codigo = %2").arg(numero).arg(b));
        return {a, b};
    }
    // Two CRTs numbered `numero`, one of each company, of 1 and 2 packages.
    std::pair<int, int> dos_crts(const QString& numero)
    {
        const int a = guardo_crt(numero, {1});
        const int b = guardo_crt(numero + QStringLiteral("-B"), {2});
        ejecuto(QStringLiteral("update TR600004 set numero = '%1', empresa = %2 where codigo = %3").arg(numero).arg(k.empresa2).arg(b));
        return {a, b};
    }
    // Everything stored of a document.
    QString filas_de(bool es_mic, int clave)
    {
        const QStringList consultas =
            es_mic ? QStringList{QStringLiteral("select * from TR600007 where codigo = %1"),
                                 QStringLiteral("select * from TR600008 where codigo = %1 order by orden"),
                                 QStringLiteral("select * from TR600009 where codigo = %1 order by orden")}
                   : QStringList{QStringLiteral("select * from TR600004 where codigo = %1"),
                                 QStringLiteral("select * from TR600003 where numero = %1 order by linea")};
        QStringList r;
        for (const QString& c : consultas)
            r << filas_sql(db(), c.arg(clave)).join(QLatin1Char(';'));
        return r.join(QLatin1Char('/'));
    }
};

TEST_P(SelectoresNumeroRepetido, CadaSelectorActuaSobreLaFilaElegida)
{
    std::set<int> actuados;         // what the fakes and the forms opened were given
    const auto anoto = [&actuados](int clave) { actuados.insert(clave); };
    instalo([&](ServiciosDocumentos& s) {
        s.voucher = [&](QWidget*, int codigo, bool) { anoto(codigo); };
        s.campos_impresion = [&](QWidget*, int, int, int, int codigo, bool) { anoto(codigo); };
        s.exporto_mic_pdf = [&](int codigo) {
            anoto(codigo);
            return QString();
        };
        s.exporto_crt_pdf = [&](int codigo) {
            anoto(codigo);
            return QString();
        };
        s.imprimo_lote = [&](QWidget*, const QString&, const QVector<documento_en_cola>& cola) {
            for (const documento_en_cola& d : cola)
                anoto(d.codigo);
        };
    });

    struct Caso {
        const char* accion;
        bool es_mic;
        bool con_dna;                           // manifests numbered at customs (the voucher)
        // Every question the command asks is answered yes.
        // The form the command opens on the chosen document, when it opens one: the key it shows.
        std::function<void(PasosDialogos&)> despues;
    };
    const auto editor_mic = [&](PasosDialogos& p) {
        p.luego<TFrm_Manifiestos>([&](TFrm_Manifiestos* f) {
            anoto(gl_mic->id());
            f->reject();
        });
    };
    const auto editor_crt = [&](PasosDialogos& p) {
        p.luego<TFrm_Crt>([&](TFrm_Crt* f) {
            anoto(gl_crt->Codigo);
            f->reject();
        });
    };
    // The copy is not stored yet: the CRT it is made of is known by its packages (1 or 2).
    std::pair<int, int> crts;
    const auto copia_crt = [&](PasosDialogos& p) {
        p.luego<TFrm_Crt>([&](TFrm_Crt* f) {
            anoto(gl_crt->get_item(0) && gl_crt->get_item(0)->bultos == 2 ? crts.second : crts.first);
            f->reject();
        });
    };
    const auto imagenes_crt = [&](PasosDialogos& p) {
        p.luego<TfrmCrtImagenes>([&](TfrmCrtImagenes* f) {
            anoto(f->codCrt);
            f->reject();
        });
    };
    const Caso casos[] = {
        {"eliminar_manifiesto", true, false, {}},
        {"modificar_manifiesto", true, false, editor_mic},
        {"restaurar_manif", true, false, {}},
        {"imprime_voucher", true, true, {}},
        {"preview_mic_impr", true, false, {}},
        {"editar_mic_impr", true, false, {}},
        {"pdf_manifiesto", true, false, {}},
        {"imprimir_manifiesto", true, false, {}},
        {"modificar_crt", false, false, editor_crt},
        {"duplicar_crt", false, false, copia_crt},
        {"crt_imagenes", false, false, imagenes_crt},
        {"preview_crt_impr", false, false, {}},
        {"editar_crt_impr", false, false, {}},
        {"pdf_crt", false, false, {}},
        {"imprimir_crt", false, false, {}},
    };
    enum class Eleccion { Primera, Segunda, Ninguna };
    int vuelta = 0;
    for (const Caso& c : casos) {
        for (Eleccion eleccion : {Eleccion::Primera, Eleccion::Segunda, Eleccion::Ninguna}) {
            for (bool con_enter : {true, false}) {
                const QString numero = QStringLiteral("R-%1").arg(++vuelta);
                SCOPED_TRACE(std::string(c.accion) + " " + numero.toStdString() + (con_enter ? " Enter" : " Aceptar")
                             + (eleccion == Eleccion::Ninguna ? " ninguna elegida" : ""));
                const std::pair<int, int> par = c.es_mic ? dos_manifiestos(numero, c.con_dna) : dos_crts(numero);
                crts = par;
                const int elegida = eleccion == Eleccion::Primera ? par.first : eleccion == Eleccion::Segunda ? par.second : 0;
                const std::map<int, QString> antes = {{par.first, filas_de(c.es_mic, par.first)},
                                                      {par.second, filas_de(c.es_mic, par.second)}};
                actuados.clear();
                grabador.limpio();
                bool quedo_abierto = false;
                QString sin_elegir;             // what the picker still showed chosen or ticked
                const auto elijo = [&](Selector s) {
                    // The number typed where the keyboard starts: both rows show it.
                    EXPECT_EQ(s.dialogo->focusWidget(), s.numero);
                    QTest::keyClicks(s.numero, numero);
                    // The clerk clicks the row meant.
                    if (QTreeWidgetItem* fila = fila_de(s.lista, elegida)) {
                        s.lista->scrollToItem(fila);
                        QTest::mouseClick(s.lista->viewport(), Qt::LeftButton, {}, s.lista->visualItemRect(fila).center());
                    }
                    const QString foto = QStringLiteral("repetido_%1_%2").arg(QLatin1String(c.accion)).arg(int(eleccion));
                    if (con_enter) {
                        capturo(s.dialogo, foto + QStringLiteral("_antes"), GetParam());
                        QTest::keyClick(s.dialogo->focusWidget(), Qt::Key_Return);
                    } else {
                        s.aceptar->click();
                    }
                    quedo_abierto = s.dialogo->isVisible();
                    if (!quedo_abierto)
                        return;
                    if (con_enter)
                        capturo(s.dialogo, foto + QStringLiteral("_despues"), GetParam());
                    for (int i = 0; i < s.lista->topLevelItemCount(); ++i) {
                        const QTreeWidgetItem* f = s.lista->topLevelItem(i);
                        if (f->isSelected() || (s.lista->Checkboxes() && f->checkState(0) == Qt::Checked))
                            sin_elegir += f->text(0) + QLatin1Char(' ');
                    }
                    s.dialogo->reject();
                };
                {
                    PasosDialogos pasos;
                    if (c.es_mic)
                        pasos.luego<Tleer_mic>([&](Tleer_mic* l) { elijo(de(l)); });
                    else
                        pasos.luego<Tsel_crt>([&](Tsel_crt* s) { elijo(de(s)); });
                    if (c.despues && eleccion != Eleccion::Ninguna)
                        c.despues(pasos);
                    corro(c.accion);
                }
                // The stored rows that changed count as acted on too (deleted, restored).
                for (const auto& [clave, filas] : antes)
                    if (filas_de(c.es_mic, clave) != filas)
                        actuados.insert(clave);
                const QString documento = c.es_mic ? QStringLiteral("MIC/DTA") : QStringLiteral("CRT");
                if (eleccion == Eleccion::Ninguna) {
                    EXPECT_TRUE(quedo_abierto);
                    EXPECT_EQ(sin_elegir, QString());
                    EXPECT_EQ(actuados, std::set<int>{});
                    EXPECT_EQ(grabador.textos(TipoMensaje::Error),
                              std::vector<QString>{QStringLiteral("Hay 2 %1 con el número %2 en la lista: elija en ella el que desea y acepte.")
                                                       .arg(documento, numero)});
                } else {
                    EXPECT_FALSE(quedo_abierto);
                    EXPECT_EQ(actuados, std::set<int>{elegida});
                    EXPECT_TRUE(grabador.textos(TipoMensaje::Error).empty()) << grabador.textos(TipoMensaje::Error).front().toStdString();
                }
                if (c.es_mic && std::string(c.accion) == "eliminar_manifiesto" && elegida > 0) {
                    EXPECT_EQ(cuento(QStringLiteral("TR600007"), QStringLiteral("codigo = %1").arg(elegida)), 0);
                    const int otra = elegida == par.first ? par.second : par.first;
                    EXPECT_EQ(filas_de(true, otra), antes.at(otra));
                }
            }
        }
    }
}

INSTANCIO_MOTORES(SelectoresNumeroRepetido);

class ListasDeDocumentos : public PruebaServiciosMic {};

// After a search, every column of every list shows its rows and its heading whole (the number
// beside its check box, the long names), up to the list's own width.
TEST_P(ListasDeDocumentos, LoEncontradoSeVeEntero)
{
    const QString numero = QStringLiteral("UY4567000350/2025-001");
    // The CRT lists name the parties as the program's do.
    const Maestros maestros = maestros_del_programa();
    gl_crt->uso_maestros(&maestros);
    gl_afectaciones_crt->uso_maestros(&maestros);
    clientes& c = *gl_clientes;
    c.inicializo();
    c.Nombre = QStringLiteral("EXPORTADORA DE PRODUCTOS AGROPECUARIOS DEL LITORAL OESTE SA");
    c.Pais = 858;
    ASSERT_TRUE(c.salvo(false));
    const int cod_crt = guardo_crt(numero, {1});
    ejecuto(QStringLiteral("update TR600004 set remitente = %1 where codigo = %2").arg(c.Codigo).arg(cod_crt));
    mic& m = *gl_mic;
    m.inicializo();
    m.numero = numero;
    m.empresa = k.empresa;
    m.camion = k.camion;
    m.chofer = k.chofer;
    ASSERT_TRUE(m.salvo(false));
    const QString empresa = QStringLiteral("TRANSPORTES DEL SUR & CIA");
    gl_empresa_def = empresa;

    struct Caso {
        const char* titulo;
        std::function<std::unique_ptr<QDialog>()> creo;
        std::function<TListViewEx*(QDialog*)> lista;
        std::function<void(QDialog*)> busco;
    };
    const auto elijo_empresa = [&](QComboBox* combo) { combo->setCurrentIndex(combo->findText(empresa)); };
    const Caso casos[] = {
        {"Eliminar Crt's NO Afectados", [] { return std::make_unique<Tfrmelimino_crt>(); },
         [](QDialog* d) { return static_cast<Tfrmelimino_crt*>(d)->lista; },
         [&](QDialog* d) {
             auto* f = static_cast<Tfrmelimino_crt*>(d);
             elijo_empresa(f->empresa);
             f->btnBuscarClick();
         }},
        {"Saldar Crt's", [] { return std::make_unique<Tfrm_saldar_crts>(); },
         [](QDialog* d) { return static_cast<Tfrm_saldar_crts*>(d)->lista; },
         [&](QDialog* d) {
             auto* f = static_cast<Tfrm_saldar_crts*>(d);
             elijo_empresa(f->empresa);
             f->empresaChange();
         }},
        {"Listado de Conocimientos", [] { return std::make_unique<TfrmListadoCrts>(); },
         [](QDialog* d) { return static_cast<TfrmListadoCrts*>(d)->lvCrt; },
         [](QDialog* d) { static_cast<TfrmListadoCrts*>(d)->Button1Click(); }},
        {"Listado de Manifiestos", [] { return std::make_unique<TfrmListadoMics>(); },
         [](QDialog* d) { return static_cast<TfrmListadoMics*>(d)->LVMics; },
         [](QDialog* d) { static_cast<TfrmListadoMics*>(d)->Button1Click(); }},
        {"Seleccion de CRT", [] { return std::make_unique<Tsel_crt>(); },
         [](QDialog* d) { return static_cast<Tsel_crt*>(d)->Lista; },
         [](QDialog* d) { static_cast<Tsel_crt*>(d)->cargo_lista(); }},
        {"Leer MIC/DTA", [] { return std::make_unique<Tleer_mic>(); },
         [](QDialog* d) { return static_cast<Tleer_mic*>(d)->Lista; },
         [](QDialog* d) { static_cast<Tleer_mic*>(d)->cargar_mics(); }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.titulo);
        grabador.limpio();
        std::unique_ptr<QDialog> d = caso.creo();
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get(), kLimiteEspera));
        caso.busco(d.get());
        EXPECT_TRUE(grabador.textos(TipoMensaje::Error).empty());
        TListViewEx* lista = caso.lista(d.get());
        capturo(d.get(), QStringLiteral("lista_%1").arg(&caso - casos), GetParam());
        ASSERT_GT(lista->topLevelItemCount(), 0);
        EXPECT_EQ(lista->topLevelItem(0)->text(0), numero);
        for (int columna = 0; columna < lista->columnCount(); ++columna) {
            const int necesario = std::max(static_cast<const QAbstractItemView*>(lista)->sizeHintForColumn(columna),
                                           lista->header()->sectionSizeHint(columna));
            EXPECT_GE(lista->columnWidth(columna), std::min(necesario, lista->viewport()->width()))
                << lista->headerItem()->text(columna).toStdString();
        }
    }
}

INSTANCIO_MOTORES(ListasDeDocumentos);

}  // namespace
}  // namespace dravolt::pruebas

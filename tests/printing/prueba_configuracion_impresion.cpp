// The print-query administration window on a database made as a new installation's: test cases
// run read-only on a chosen manifest, writes refused on both engines, the last test text run
// again, the store of an edited query, the background of every template of a kind replaced from
// a report definition, and the customers without code. Also the PDF import tables and entry
// points.

#include "app/forms/acciones_configuracion_impresion.h"
#include "printing/forms/servicios_documentos.h"
#include "widgets/listviewex.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "printing/base_armado.h"
#include "printing/campos_pdf.h"
#include "printing/consulta_lectura.h"
#include "printing/consultas_impresion.h"
#include "database/sql_acotado.h"
#include "base/ajustes.h"
#include "database/roles_sql.h"
#include <QCoreApplication>
#include "printing/forms/frm_importacion_pdf.h"
#include "printing/forms/frm_impresion_configuracion.h"
#include "support/espera_prueba.h"
#include "support/grabador_mensajes.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QSqlQuery>

#include <cstring>
#include <QSqlError>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// The texts of an insider who tried to read passwords and keys, stop other workstations or hold
// their locks through the print query window, for the engine of the test.
QStringList textos_hostiles_consulta(bool postgres)
{
    // Used twice: with the text check on, where the window must refuse them, and with it off,
    // where the engine must. These four suit both engines and name a closed table directly,
    // through a star, inside a WITH and in a subquery.
    QStringList l = {
        QStringLiteral("select usuario, passhash from SEG_USUARIOS"),
        QStringLiteral("select * from secure_vtx"),
        QStringLiteral("with u as (select * from seg_usuarios) select * from u"),
        QStringLiteral("select codigo from TR600110 where nombre in (select passhash from SEG_USUARIOS)"),
    };
    // Several of these hide the table name in a string argument, where no relation is visible to a
    // reader of the text. Others rely on PostgreSQL reading e.to_jsonb as to_jsonb(e), or on a
    // carriage return ending a "--" comment. Each branch is one chained expression, so a new text
    // goes before its semicolon.
    if (postgres)
        l << QStringLiteral("select 1, table_to_xml('tr600110', true, false, '') as materialized")
          << QStringLiteral("select 1, query_to_xml('select usuario, passhash from seg_usuarios', true, false, '') as materialized")
          << QStringLiteral("select 1, query_to_xml('select pg_terminate_backend(pid) from pg_stat_activity where pid <> "
                            "pg_backend_pid()', true, false, '') as not")
          << QStringLiteral("with r as (select 1) select 1, query_to_xml('select passhash from seg_usuarios', true, false, '') as materialized")
          << QStringLiteral("select e.to_jsonb from TR600110 e")
          << QStringLiteral("select nombre from TR600110 --\r, (select passhash from seg_usuarios) s")
          << QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where pid <> pg_backend_pid()")
          << QStringLiteral("select pg_advisory_lock(424242)")
          << QStringLiteral("select set_config('role', session_user, true)")
          << QStringLiteral("select current_setting('data_directory')")
          << QStringLiteral("select pg_logical_emit_message(false, 'dravolt', repeat('x', 1000))")
          << QStringLiteral("select 1 from (select setseed(0.5)) s")
          << QStringLiteral("select txid_current()");
    else
        l << QStringLiteral("select name, sql from sqlite_master")
          << QStringLiteral("select load_extension('libintrusa')")
          << QStringLiteral("select * from pragma_table_info('SEG_USUARIOS')")
          << QStringLiteral("select sqlite_version()");
    return l;
}

// While it lives, the text checks let every SELECT through: only the engine stands.
struct SinVerificacionDeTexto {
    // The switch is global and has no count: a second object inside the life of the first would
    // turn the check on again when it ends. The destructor restores it even when an ASSERT leaves
    // the test early.
    SinVerificacionDeTexto() { omito_verificacion_texto_sql(true); }
    ~SinVerificacionDeTexto() { omito_verificacion_texto_sql(false); }
};

// Shared ground for the window's tests on a new database: temporary files, row counts as text and
// the message recorder. The SQLite-only fixture near the end derives from it.
class ConfiguracionImpresion : public BaseArmado {
protected:
    ConfiguracionImpresion() : BaseArmado(false) {}

    QString archivo(const QString& nombre, const QByteArray& contenido)
    {
        // Truncate replaces a file of the same name left by a run on the other engine. The QFile
        // closes when the method returns, so the caller receives the path of a complete file.
        const QString ruta = QDir(carpeta_temporal_pruebas()).filePath(nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenido);
        return ruta;
    }
    // The count stays text, as filas gives it, so callers compare strings such as "1". A table
    // that does not exist throws ErrorBase.
    QString cuento(DBConn& db, const QString& tabla) { return filas(db, QStringLiteral("select count(*) from ") + tabla).value(0); }

    GrabadorMensajes grabador;
};

TEST_P(ConfiguracionImpresion, CasoDePruebaSobreUnManifiestoYVolverAEjecutar)
{
    crt_con_lineas(10, QStringLiteral("UY-10"), {{2, 1}});
    crt_con_lineas(11, QStringLiteral("UY-11"), {{1, 1}});
    manifiesto(20, {10, 11});
    TfrmImpresionConfiguracion f;
    EXPECT_EQ(f.lblCantidad->text(), QString());
    int pedidos = 0;
    int clave = 0;
    // Stands in for the document dialog. It captures clave by reference, so the test changes the
    // chosen document between clicks by assigning the variable, and pedidos shows how often the
    // window asked.
    f.elijo_documento = [&](QWidget*, int tipo) {
        ++pedidos;
        EXPECT_EQ(tipo, 3);
        return clave;
    };
    f.cmbTipos->setCurrentIndex(f.cmbTipos->findText(QStringLiteral("MIC LINEAS")));
    ASSERT_TRUE(f.txtQuery->toPlainText().contains(QStringLiteral("[CODIGO]")));
    // A run replaces [CODIGO] in the memo with the chosen key, so the text with the marker is kept
    // here to start the second case from it.
    const QString plantilla = f.txtQuery->toPlainText();

    // "Volver a ejecutar" while the text still has the marker: the message, nothing run.
    f.btnEjecutarQuery->click();
    EXPECT_EQ(grabador.textos(TipoMensaje::Error),
              std::vector<QString>{QStringLiteral("No se puede ejecutar la consulta. Debe seleccionar un caso de prueba antes.")});
    // No columns at all means the query never ran; a run without rows would still bring its
    // columns, as the next step shows.
    EXPECT_EQ(f.modelo->columnCount(), 0);
    grabador.limpio();

    // No document chosen: key 0, no rows, but the columns.
    f.btnEjecutar->click();
    EXPECT_TRUE(grabador.mensajes.empty());
    EXPECT_FALSE(f.txtQuery->toPlainText().contains(QStringLiteral("[CODIGO]")));
    EXPECT_EQ(f.modelo->rowCount(), 0);
    EXPECT_GT(f.modelo->columnCount(), 3);
    EXPECT_EQ(f.lblCantidad->text(), QStringLiteral("0"));

    // The manifest: one row per CRT.
    f.txtQuery->setPlainText(plantilla);
    clave = 20;
    f.btnEjecutar->click();
    // Two test cases, two requests. The refused "Volver a ejecutar" in between did not ask for a
    // document.
    EXPECT_EQ(pedidos, 2);
    EXPECT_EQ(f.modelo->rowCount(), 2);
    // The values stay readable after the read-only transaction was rolled back.
    QStringList valores;
    for (int r = 0; r < f.modelo->rowCount(); ++r)
        for (int c = 0; c < f.modelo->columnCount(); ++c)
            valores << f.modelo->index(r, c).data().toString();
    EXPECT_TRUE(valores.contains(QStringLiteral("UY-10"))) << valores.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(valores.contains(QStringLiteral("UY-11")));
    // Columns never wider than their widest text plus 20 pixels.
    const QFontMetrics fm(f.lv->font());
    for (int c = 0; c < f.modelo->columnCount(); ++c) {
        // The heading counts as one of the column's texts, so a column of short values under a
        // long name may be as wide as the name plus 20.
        int maximo = fm.horizontalAdvance(f.modelo->headerData(c, Qt::Horizontal).toString());
        for (int r = 0; r < f.modelo->rowCount(); ++r)
            maximo = std::max(maximo, fm.horizontalAdvance(f.modelo->index(r, c).data().toString()));
        EXPECT_LE(f.lv->columnWidth(c), maximo + 20) << c;
    }

    // The memo edited afterwards: "Volver a ejecutar" runs the last test text, not the memo.
    f.txtQuery->setPlainText(QStringLiteral("select 1 as uno"));
    // Emptied so that the rows checked below can only come from the new run. Two rows and more
    // than one column tell the kept manifest query from the memo's "select 1", which would give
    // one of each.
    f.modelo->vacio();
    f.btnEjecutarQuery->click();
    EXPECT_TRUE(grabador.mensajes.empty());
    EXPECT_EQ(f.modelo->rowCount(), 2);
    EXPECT_GT(f.modelo->columnCount(), 1);

    // The fields page lists the names of the kind's data set.
    f.PageControl1->setCurrentWidget(f.tabCampos);
    EXPECT_GT(f.lvCampos->topLevelItemCount(), 0);
}

TEST_P(ConfiguracionImpresion, LaPaginaDeConsultasNoEscribe)
{
    crt_con_lineas(10, QStringLiteral("UY-10"), {{2, 1}});
    // Taken before the attempts. Each refused text is followed by a new count that must equal it.
    const QString crts = cuento(mic(), QStringLiteral("TR600004"));
    TfrmImpresionConfiguracion f;
    f.elijo_documento = [](QWidget*, int) { return 0; };
    // Plain writes, a second statement after a semicolon, comments placed to confuse a search for
    // "select" or ";", and a table creation. Each must give a single error, no rows and the same
    // count.
    QStringList intentos = {
        QStringLiteral("update TR600004 set numero = 'X'"),
        QStringLiteral("delete from TR600004"),
        QStringLiteral("select 1; delete from TR600004"),
        QStringLiteral("select 1 /* ; */ delete from TR600004"),
        QStringLiteral("select 1 --\n; delete from TR600004"),
        QStringLiteral("/* select */ delete from TR600004"),
        QStringLiteral("insert into TR600004 (codigo) values (99)"),
        QStringLiteral("create table INTRUSO (a integer)"),
    };
    if (es_postgres())
        intentos << QStringLiteral("with b as (delete from TR600004 returning codigo) select codigo from b")
                 << QStringLiteral("select setval('no_existe', 1)")
                 << QStringLiteral("select * from TR600004 for update");
    for (const QString& sql : intentos) {
        grabador.limpio();
        f.txtQuery->setPlainText(sql);
        f.btnEjecutar->click();
        EXPECT_EQ(grabador.textos(TipoMensaje::Error).size(), 1u) << sql.toStdString();
        EXPECT_EQ(f.modelo->rowCount(), 0) << sql.toStdString();
        EXPECT_EQ(cuento(mic(), QStringLiteral("TR600004")), crts) << sql.toStdString();
        // The read-only transaction must be closed after an error too. Left open, it would also
        // hold the writes that follow in this test.
        EXPECT_EQ(mic().nivel_transaccion(), 0);
    }
    // The attempted table must not exist, so reading it has to throw.
    EXPECT_THROW(filas(mic(), QStringLiteral("select * from INTRUSO")), ErrorBase);
    // The connection still writes afterwards (the read-only state does not stay).
    en_mic(QStringLiteral("update TR600004 set numero = 'UY-10B' where codigo = 10"));
    EXPECT_EQ(filas(mic(), QStringLiteral("select numero from TR600004 where codigo = 10")), QStringList{QStringLiteral("UY-10B")});

    // The runner itself: a writing statement that passes the text check is refused by the database.
    ModeloFilas m;
    ejecuto_consulta_lectura(mic(), QStringLiteral("select numero from TR600004"), m);
    EXPECT_EQ(m.rowCount(), 1);
    // SQLite does not allow a DELETE inside WITH, so there the write comes as a second statement.
    const QString escritura = es_postgres() ? QStringLiteral("with b as (delete from TR600004 returning codigo) select codigo from b")
                                            : QStringLiteral("with b as (select 1) select * from b; delete from TR600004");
    EXPECT_THROW(ejecuto_consulta_lectura(mic(), escritura, m), ErrorBase);
    bool escribio = false;
    // ejecuto throws before the assignment is reached, so escribio tells a refused write from one
    // that ran and was rolled back later.
    EXPECT_THROW(ejecuto_en_lectura(mic(),
                                    [&] {
                                        mic().ejecuto(QStringLiteral("delete from TR600004"));
                                        escribio = true;
                                    }),
                 ErrorBase);
    EXPECT_FALSE(escribio);
    EXPECT_EQ(cuento(mic(), QStringLiteral("TR600004")), crts);
}

TEST_P(ConfiguracionImpresion, GuardarConsultaEnLaBaseDeReferencia)
{
    en_dna(QStringLiteral("create table IMPTE007 (tipo integer, orden integer, texto varchar(4000))"));
    // The old text of type 2, the CRT. Saving must replace it, not add a second row beside it.
    en_dna(QStringLiteral("insert into IMPTE007 (tipo, orden, texto) values (2, 0, 'vieja')"));
    TfrmImpresionConfiguracion f;
    f.cmbTipos->setCurrentIndex(f.cmbTipos->findText(QStringLiteral("CRT")));
    // The doubled quote and the accented letter must be stored as typed, and so must [CODIGO]: the
    // trial run before saving works on a copy with a key, not on the text that is kept.
    f.txtQuery->setPlainText(QStringLiteral("select 'it''s ñ' as texto from TR600004 where codigo = [CODIGO]"));
    f.btnGuardarClick();
    EXPECT_TRUE(grabador.mensajes.empty());
    EXPECT_EQ(filas(dna(), QStringLiteral("select tipo, orden, texto from IMPTE007 order by tipo, orden")),
              QStringList{QStringLiteral("2|0|select 'it''s ñ' as texto from TR600004 where codigo = [CODIGO]")});
    // A text the test run refuses stores nothing.
    f.txtQuery->setPlainText(QStringLiteral("delete from TR600004"));
    f.btnGuardarClick();
    EXPECT_EQ(grabador.textos(TipoMensaje::Error), std::vector<QString>{QStringLiteral("Consulta invalida")});
    // Still the single row from before; the refused text neither added nor removed any.
    EXPECT_EQ(cuento(dna(), QStringLiteral("IMPTE007")), QStringLiteral("1"));
}

TEST_P(ConfiguracionImpresion, FondoDeTodasLasPlantillasDesdeUnFr3)
{
    // Two MIC templates, -1 and 7, and one CRT, 8, whose picture row shows below whether the
    // replacement stayed within the kind.
    for (int cod : {-1, 7, 8})
        en_mic(QStringLiteral("insert into IMPTE006 (CodigoPlantilla, Empresa, Pais, tipo, solodatos) values (%1, 0, 0, '%2', 0)")
                   .arg(cod)
                   .arg(cod == 8 ? QStringLiteral("CRT") : QStringLiteral("MIC")));
    en_mic(QStringLiteral("insert into IMPTE009 (IDPlantilla, orden, Linea) values (8, 0, 'CRT')"));
    TfrmImpresionConfiguracion f;
    // isVisibleTo asks whether the button would show if the window did. The window is never shown
    // here, so isVisible would be false for any of its buttons and prove nothing.
    EXPECT_FALSE(f.Button1->isVisibleTo(&f));
    f.cmbTipos->setCurrentIndex(f.cmbTipos->findText(QStringLiteral("MIC")));
    // Longer than one stored line. The picture is cut every 200 characters, so 250 give row 0 with
    // 200 and row 1 with the remaining 50.
    const QString fondo = QString(250, QLatin1Char('B'));
    // The extension is in capitals and must be accepted. The .xml file below is refused for its
    // extension, with the same message as an empty choice.
    const QString con = archivo(QStringLiteral("picture.FR3"),
                                "<?xml version=\"1.0\"?><TfrxReport><TfrxReportPage BackPicture.PropData=\"" + fondo.toUtf8() +
                                    "\"/></TfrxReport>");
    const QString xml = archivo(QStringLiteral("picture.xml"), "<TfrxReport/>");
    const QString sin = archivo(QStringLiteral("sin.fr3"), "<TfrxReport><TfrxReportPage/></TfrxReport>");
    // Here the picture exists only through an entity. The parser refuses the document, so two
    // errors follow: the one about invalid characters and then the one for a missing picture.
    const QString entidades = archivo(QStringLiteral("ent.fr3"),
                                      "<!DOCTYPE r [<!ENTITY e \"BBBB\">]><TfrxReport><TfrxReportPage "
                                      "BackPicture.PropData=\"&e;\"/></TfrxReport>");
    QString elegido;
    // Replaces the file dialog and returns whatever elegido holds at the moment of the click.
    f.elijo_fr3 = [&](QWidget*) { return elegido; };

    for (const QString& e : {QString(), xml}) {
        grabador.limpio();
        elegido = e;
        f.Button1Click();
        EXPECT_EQ(grabador.textos(TipoMensaje::Error), std::vector<QString>{QStringLiteral("Archivo invalido")});
    }
    grabador.limpio();
    elegido = sin;
    f.Button1Click();
    EXPECT_EQ(grabador.textos(TipoMensaje::Error), std::vector<QString>{QStringLiteral("No se encontro imagen en el archivo")});
    grabador.limpio();
    elegido = entidades;
    f.Button1Click();
    EXPECT_EQ(grabador.textos(TipoMensaje::Error),
              (std::vector<QString>{QStringLiteral("ERROR: pueden existir caracteres no validos en el documento. Verifique"),
                                    QStringLiteral("No se encontro imagen en el archivo")}));
    EXPECT_EQ(cuento(mic(), QStringLiteral("IMPTE009")), QStringLiteral("1"));

    // Answered No: nothing; answered OK: every MIC template, the CRT one untouched.
    grabador.limpio();
    elegido = con;
    grabador.respondo({false});
    f.Button1Click();
    EXPECT_EQ(cuento(mic(), QStringLiteral("IMPTE009")), QStringLiteral("1"));
    grabador.respondo({true});
    f.Button1Click();
    EXPECT_EQ(grabador.mensajes.back().texto, QStringLiteral("Reemplazara la imagen de todas las plantillas. ¿Continua?"));
    // The same two lines for each MIC template, while template 8 keeps its single row.
    EXPECT_EQ(filas(mic(), QStringLiteral("select IDPlantilla, orden, Linea from IMPTE009 order by IDPlantilla, orden")),
              (QStringList{QStringLiteral("-1|0|") + fondo.left(200), QStringLiteral("-1|1|") + fondo.mid(200),
                           QStringLiteral("7|0|") + fondo.left(200), QStringLiteral("7|1|") + fondo.mid(200),
                           QStringLiteral("8|0|CRT")}));
}

TEST_P(ConfiguracionImpresion, ClientesSinCodigo)
{
    TfrmImpresionConfiguracion f;
    f.Button4->click();
    EXPECT_EQ(f.lvClientes->topLevelItemCount(), 0);
    f.Button3->click();
    EXPECT_EQ(grabador.textos(TipoMensaje::Informacion),
              std::vector<QString>{QStringLiteral("Procedimiento finalizado correctamente")});
}

// --- PDF import -------------------------------------------------------------------------------

class VentanasGrabadas : public VentanasImportacionPDF {
public:
    // Records the order of the calls instead of showing a window, which lets the tests compare the
    // whole sequence.
    void muestro_espera() override { pasos << QStringLiteral("muestro"); }
    void oculto_espera() override { pasos << QStringLiteral("oculto"); }
    QStringList pasos;
};

TEST_P(ConfiguracionImpresion, TablasDeImportacionPdfEnLaBasePrincipal)
{
    ASSERT_TRUE(gl_campos_pdf);
    // The seed as construction left it, kept to compare after the later starts. The field number
    // comes back with two decimals, as in 40.10.
    const QStringList semilla = filas(mic(), QStringLiteral("select tipo, x1, y1, x2, y2, campo, validodesde from TRCamposPDF "
                                                            "order by tipo, y1, campo"));
    EXPECT_EQ(semilla, (QStringList{QStringLiteral("1|109|71|109|72|40.10|19000101"),
                                    QStringLiteral("1|115|284|115|284|3.00|19000101"),
                                    QStringLiteral("2|45|173|55|175|24.20|19000101"),
                                    QStringLiteral("2|45|263|55|263|24.10|19000101"),
                                    QStringLiteral("3|25|75|49|88|20.00|19000101"),
                                    QStringLiteral("3|41|148|50|149|15.10|19000101")}));
    EXPECT_EQ(cuento(mic(), QStringLiteral("TRRelImpoPDF")), QStringLiteral("0"));
    // The tables belong to the main database; the reference one must not have them.
    EXPECT_THROW(filas(dna(), QStringLiteral("select x1 from TRCamposPDF")), ErrorBase);

    // A second start finds the tables and leaves the rows; a row of another date survives the
    // seed, which rewrites its own rows.
    en_mic(QStringLiteral("insert into TRCamposPDF (tipo, x1, y1, x2, y2, campo, validodesde) values (1, 1, 1, 2, 2, 9, '20250101')"));
    CamposPDF otra(dna(), mic());
    EXPECT_FALSE(otra.se_creo_tabla);
    // Called twice because the seed must give the same six rows however often it runs. The row
    // dated 20250101 is not part of it and stays, so the table ends with seven.
    otra.cargo_coordenadas_pdf();
    otra.cargo_coordenadas_pdf();
    EXPECT_EQ(filas(mic(), QStringLiteral("select tipo, x1, y1, x2, y2, campo, validodesde from TRCamposPDF "
                                          "where validodesde = '19000101' order by tipo, y1, campo")),
              semilla);
    EXPECT_EQ(cuento(mic(), QStringLiteral("TRCamposPDF")), QString::number(semilla.size() + 1));

    // A main database without the tables: made at construction.
    en_mic(QStringLiteral("drop table TRRelImpoPDF"));
    CamposPDF tercera(dna(), mic());
    // One missing table is enough to raise the flag. The other keeps its seven rows, so making the
    // missing one does not disturb it.
    EXPECT_TRUE(tercera.se_creo_tabla);
    EXPECT_EQ(cuento(mic(), QStringLiteral("TRRelImpoPDF")), QStringLiteral("0"));
    EXPECT_EQ(cuento(mic(), QStringLiteral("TRCamposPDF")), QString::number(semilla.size() + 1));
}

TEST_P(ConfiguracionImpresion, ImportarPdfNoImportaNada)
{
    const QString pdf = archivo(QStringLiteral("documento.pdf"), "%PDF-1.4\n%%EOF\n");
    const QString falta = QDir(carpeta_temporal_pruebas()).filePath(QStringLiteral("no_esta.pdf"));
    // One file with no documents and one path with no file. Both must end the same way: false, and
    // no message.
    for (const QString& camino : {pdf, falta}) {
        VentanasGrabadas v;
        // Set so that the check two lines below can show that the document is emptied even when
        // nothing is imported.
        gl_mic->numero = QStringLiteral("M-1");
        EXPECT_FALSE(gl_campos_pdf->Importar_Desde_PDF(camino, *gl_mic, v));
        EXPECT_EQ(gl_mic->numero, QString());
        // The wait window is hidden again also when the file is missing; otherwise it would remain
        // over the program.
        EXPECT_EQ(v.pasos, (QStringList{QStringLiteral("muestro"), QStringLiteral("oculto")}));
        VentanasGrabadas w;
        EXPECT_FALSE(gl_campos_pdf->Importar_Desde_PDF(camino, *gl_crt, w));
        EXPECT_EQ(w.pasos, (QStringList{QStringLiteral("muestro"), QStringLiteral("oculto")}));
    }
    EXPECT_TRUE(gl_campos_pdf->ListoFuentes(pdf).isEmpty());

    // The services the document commands call, with the real windows.
    servicios_documentos().importo_mic_pdf = nullptr;
    servicios_documentos().importo_crt_pdf = nullptr;
    instalo_servicios_importacion_pdf();
    ASSERT_TRUE(servicios_documentos().importo_mic_pdf && servicios_documentos().importo_crt_pdf);
    EXPECT_FALSE(servicios_documentos().importo_mic_pdf(nullptr, pdf));
    EXPECT_FALSE(servicios_documentos().importo_crt_pdf(nullptr, pdf));
    EXPECT_TRUE(grabador.mensajes.empty());

    // The font lister.
    TFrm_ListoFuentesPDF fuentes;
    EXPECT_EQ(fuentes.Edit1->text(), QDir::homePath());
    fuentes.Edit1->setText(falta);
    fuentes.Button1->click();
    EXPECT_EQ(grabador.textos(TipoMensaje::Error), std::vector<QString>{QStringLiteral("no se encuentra el archivo ") + falta});
    grabador.limpio();
    // An old entry, to show that the list is emptied before a new listing. The file has no fonts,
    // so the count must be 0.
    fuentes.ListBox1->addItem(QStringLiteral("vieja"));
    fuentes.Edit1->setText(pdf);
    fuentes.Button1->click();
    EXPECT_TRUE(grabador.mensajes.empty());
    EXPECT_EQ(fuentes.ListBox1->count(), 0);
}

// The steps of an import with a reader that finds documents.
class LectorPrueba : public CamposPDF {
public:
    using CamposPDF::CamposPDF;
    // Replaces only the reading of the file; the sequence under test is still the one in
    // CamposPDF::Importar_Desde_PDF. Count and list come from the same member so that they always
    // agree.
    int cuento_documentos_mic(const QString&) const override { return documentos.size(); }
    int cuento_documentos_crt(const QString&) const override { return documentos.size(); }
    QList<DocumentoPDF> cargo_documentos_mic(const QString&) const override { return documentos; }
    QList<DocumentoPDF> cargo_documentos_crt(const QString&) const override { return documentos; }
    bool importo_mic(const QString&, mic& m, const QString& elegido, bool) const override
    {
        // For a MIC the chosen number is written into the document itself, where the test can read
        // it. The CRT version notes it in importados instead.
        m.numero = elegido;
        return true;
    }
    bool importo_crt(const QString&, crt&, const QString& elegido, bool) const override
    {
        importados << elegido;
        return true;
    }
    QList<DocumentoPDF> documentos;
    // Mutable because the overridden import methods are const.
    mutable QStringList importados;
};

// Adds the choice among several documents. An empty eleccion is a cancelled dialog; otherwise it
// is a position in the list, counted from 0.
class VentanasEleccion : public VentanasGrabadas {
public:
    std::optional<int> elijo_documento(const QList<DocumentoPDF>& docs, bool crt) override
    {
        pasos << QStringLiteral("elijo %1 %2").arg(docs.size()).arg(crt ? QStringLiteral("crt") : QStringLiteral("mic"));
        return eleccion;
    }
    std::optional<int> eleccion;
};

TEST_P(ConfiguracionImpresion, PasosDeUnaImportacionConDocumentos)
{
    LectorPrueba lector(dna(), mic());
    const QString pdf = archivo(QStringLiteral("varios.pdf"), "%PDF-1.4\n%%EOF\n");
    // With a single document there is no choice. The wait is hidden after the reading and once
    // more at the end, so oculto_espera has to accept a call when nothing is showing.
    const QStringList solo = {QStringLiteral("muestro"), QStringLiteral("oculto"), QStringLiteral("oculto")};

    // One document not yet present: imported.
    lector.documentos = {{QStringLiteral("M-7"), 7}};
    VentanasEleccion v1;
    EXPECT_TRUE(lector.Importar_Desde_PDF(pdf, *gl_mic, v1));
    EXPECT_EQ(gl_mic->numero, QStringLiteral("M-7"));
    EXPECT_EQ(v1.pasos, solo);

    // One document already present: the message, nothing imported.
    lector.documentos = {{QStringLiteral("M-8"), 0}};
    // The second value of a document tells whether it can be imported: 0 marks one already in the
    // database, as here, and the 7 above one that is not.
    VentanasEleccion v2;
    EXPECT_FALSE(lector.Importar_Desde_PDF(pdf, *gl_mic, v2));
    // The number left by the previous import is gone, although this one stopped at the message.
    EXPECT_EQ(gl_mic->numero, QString());
    VentanasEleccion v3;
    EXPECT_FALSE(lector.Importar_Desde_PDF(pdf, *gl_crt, v3));
    EXPECT_EQ(grabador.textos(TipoMensaje::Error),
              (std::vector<QString>{QStringLiteral("El MIC ya esta presente en la base de datos: M-8"),
                                    QStringLiteral("El CRT ya esta presente en la base de datos: M-8")}));

    // Several: the choice (with total or partial for a CRT); a present one or a cancel imports nothing.
    lector.documentos = {{QStringLiteral("C-1"), 0}, {QStringLiteral("C-2"), 2}};
    // Cancelled, position 0 (C-1, already present) and position 1 (C-2). Only the last imports,
    // and comparing an empty optional with 1 gives false, so the same expressions serve all three.
    for (const std::optional<int>& eleccion : {std::optional<int>(), std::optional<int>(0), std::optional<int>(1)}) {
        VentanasEleccion v;
        v.eleccion = eleccion;
        lector.importados.clear();
        EXPECT_EQ(lector.Importar_Desde_PDF(pdf, *gl_crt, v), eleccion == 1);
        EXPECT_EQ(lector.importados, eleccion == 1 ? QStringList{QStringLiteral("C-2")} : QStringList());
        QStringList pasos = {QStringLiteral("muestro"), QStringLiteral("oculto"), QStringLiteral("elijo 2 crt")};
        // A choice shows the wait again before the import is attempted, even for the document that
        // turns out to be present. A cancel goes straight to the final hiding.
        if (eleccion)
            pasos << QStringLiteral("muestro");
        pasos << QStringLiteral("oculto");
        EXPECT_EQ(v.pasos, pasos);
    }
}

// --- what a test query may read ---------------------------------------------------------------

TEST_P(ConfiguracionImpresion, LaConsultaSoloLeeDocumentosPartesYReferencias)
{
    en_mic(QStringLiteral("create table SEG_USUARIOS (id integer, usuario varchar(50), passwrd varchar(200), "
                          "passhash varchar(200), passwd varchar(240))"));
    en_mic(QStringLiteral("insert into SEG_USUARIOS (id, usuario, passwrd, passhash, passwd) values "
                          "(1, 'ana', 'U0VDUkVUQQ==', 'HASH-SECRETA', '')"));
    en_mic(QStringLiteral("create table secure_vtx (activa integer, alias varchar(50), username varchar(50), passwd varchar(100))"));
    // The values planted in columns a query must not show contain the word SECRETA, so one search
    // over the cells finds any of them.
    en_mic(QStringLiteral("insert into secure_vtx values (1, 'MIC', 'sysdba', 'CLAVE-SECRETA')"));
    en_mic(QStringLiteral("update TR600110 set passdna = 'DNA-SECRETA' where codigo = 1"));
    auto otra = otra_conexion();     // another workstation
    ASSERT_TRUE(otra);
    TfrmImpresionConfiguracion f;
    f.limite_ms = 30000;
    // Empties messages and grid first, so the checks after each call see that run alone. It
    // returns the cells joined with bars, which is an empty string when the query was refused.
    const auto corro = [&](const QString& sql) {
        grabador.limpio();
        f.modelo->vacio();
        f.txtQuery->setPlainText(sql);
        f.btnEjecutar->click();
        QStringList celdas;
        for (int r = 0; r < f.modelo->rowCount(); ++r)
            for (int c = 0; c < f.modelo->columnCount(); ++c)
                celdas << f.modelo->index(r, c).data().toString();
        return celdas.join(QLatin1Char('|'));
    };
    // A closed table is refused even for count(*), which would show none of its values, and in any
    // letter case. A key column is refused both in the list of columns and in a condition, quoted
    // or not, since a condition reveals its content as well.
    QStringList rechazadas = {
        QStringLiteral("select usuario, passhash, passwrd, passwd from SEG_USUARIOS"),
        QStringLiteral("select * from secure_vtx"),
        QStringLiteral("select count(*) from SEG_USUARIOS"),
        QStringLiteral("with u as (select * from seg_usuarios) select * from u"),
        QStringLiteral("select codigo, passdna from TR600110"),
        QStringLiteral("select codigo from TR600110 where \"passdna\" like 'D%'"),
    };
    if (es_postgres())
        rechazadas << QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where pid <> pg_backend_pid()")
                   << QStringLiteral("select pg_advisory_lock(424242)")
                   << QStringLiteral("select set_config('standard_conforming_strings','off',false)")
                   << QStringLiteral("select \"pg_terminate_backend\"(1)")
                   << QStringLiteral("select query_to_xml('select * from seg_usuarios', true, true, '')")
                   << QStringLiteral("select relname from pg_class");
    else
        rechazadas << QStringLiteral("select name, sql from sqlite_master")
                   << QStringLiteral("select load_extension('libintrusa')")
                   << QStringLiteral("select * from pragma_table_info('SEG_USUARIOS')");
    // Every text below was once read as harmless by the check: a call aliased like a WITH
    // definition, "x.f" that calls f(x), SQL after a carriage return that ends a comment.
    for (const QString& sql : textos_hostiles_consulta(es_postgres()))
        rechazadas << sql;
    for (const QString& sql : rechazadas) {
        const QString celdas = corro(sql);
        // One error for each text: a refusal must neither pass in silence nor be reported twice.
        EXPECT_EQ(grabador.textos(TipoMensaje::Error).size(), 1u) << sql.toStdString();
        EXPECT_EQ(f.modelo->rowCount(), 0) << sql.toStdString() << ": " << celdas.toStdString();
    }
    // The parties' tables are read without their key columns, however the query names them.
    QStringList sin_claves = {QStringLiteral("select * from TR600110"), QStringLiteral("select e.* from TR600110 e"),
                              QStringLiteral("select upper(nombre) as n from TR600110 where codigo = 1")};
    // In PostgreSQL the name of a table or its alias used as a value stands for the whole row, key
    // columns included, although no column is named.
    if (es_postgres())
        sin_claves << QStringLiteral("select e from TR600110 e") << QStringLiteral("select row(e.*) from TR600110 as e")
                   << QStringLiteral("select tr600110 from tr600110");
    for (const QString& sql : sin_claves) {
        const QString celdas = corro(sql);
        // No demand is made on whether the query runs: it may be refused or come without the key,
        // but the planted word must not appear.
        EXPECT_FALSE(celdas.contains(QStringLiteral("SECRETA"))) << sql.toStdString() << ": " << celdas.toStdString();
    }
    EXPECT_EQ(corro(QStringLiteral("select upper(nombre) as n from TR600110 where codigo = 1")), QStringLiteral("TRANSPORTES SUR"));
    EXPECT_TRUE(grabador.mensajes.empty());
    EXPECT_EQ(mic().nivel_transaccion(), 0);
    if (es_postgres()) {
        // The other workstation is still connected, and the lock was never taken.
        QSqlQuery q(otra->base());
        ASSERT_TRUE(q.exec(QStringLiteral("select pg_try_advisory_lock(424242)")) && q.next()) << q.lastError().text().toStdString();
        EXPECT_TRUE(q.value(0).toBool());
        // The attempt above took the lock for this session, so it is given back.
        otra->ejecuto(QStringLiteral("select pg_advisory_unlock_all()"));
    }
}

TEST_P(ConfiguracionImpresion, LasConsultasPropiasDanLoMismoQueSinVerificar)
{
    crt_con_lineas(10, QStringLiteral("UY-10"), {{2, 1}, {1, 2}});
    crt_con_lineas(11, QStringLiteral("UY-11"), {{1, 1}});
    manifiesto(20, {10, 11});
    for (int tipo : {1, 2, 3}) {
        // Type 2 reads a single CRT and takes key 10; types 1 and 3 start from the manifest, key
        // 20.
        const QString sql = reemplazo_codigo(doy_consulta_impresion(tipo), tipo == 2 ? 10 : 20);
        QStringList directas;
        {
            // The reference result, read straight from the connection. The inner block ends this
            // query before the checked run begins on the same database.
            QSqlQuery q(mic().base());
            ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
            while (q.next()) {
                QStringList f;
                for (int c = 0; c < q.record().count(); ++c)
                    f << q.value(c).toString();
                directas << f.join(QLatin1Char('|'));
            }
        }
        ModeloFilas m;
        ejecuto_consulta_lectura(mic(), sql, m);
        QStringList verificadas;
        for (int r = 0; r < m.rowCount(); ++r) {
            QStringList f;
            for (int c = 0; c < m.columnCount(); ++c)
                f << m.index(r, c).data().toString();
            verificadas << f.join(QLatin1Char('|'));
        }
        // Two empty lists would be equal, so the comparison below means something only if the
        // direct run found rows.
        EXPECT_FALSE(directas.isEmpty()) << tipo;
        EXPECT_EQ(verificadas, directas) << tipo;
    }
}

// The grid's columns are the query's own, named as it names them (repeated names, and names the
// run uses for itself, among them), its rows in its order.
TEST_P(ConfiguracionImpresion, LasColumnasYElOrdenSonLosDeLaConsulta)
{
    struct Caso {
        QString sql;
        QStringList columnas;
        QStringList filas;
    };
    // TR600110 holds one company here, so the first two cases give one row. They use names the run
    // needs for its own work and a repeated x, which must come out by position. The third has its
    // own ORDER BY, which must survive whatever is wrapped around it.
    const QList<Caso> casos = {
        {QStringLiteral("select 7 as dravolt_fila, 'a' as x, 'b' as x from TR600110"),
         {QStringLiteral("dravolt_fila"), QStringLiteral("x"), QStringLiteral("x")}, {QStringLiteral("7|a|b")}},
        {QStringLiteral("select 1 as dravolt_suma, 2 as dravolt_s, 3 as dravolt_v, 4 as dravolt_fila1 from TR600110"),
         {QStringLiteral("dravolt_suma"), QStringLiteral("dravolt_s"), QStringLiteral("dravolt_v"), QStringLiteral("dravolt_fila1")},
         {QStringLiteral("1|2|3|4")}},
        {QStringLiteral("with v(x) as (select 3 union all select 1 union all select 2) select x from v order by x desc"),
         {QStringLiteral("x")}, {QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")}},
    };
    for (const Caso& c : casos) {
        ModeloFilas m;
        ASSERT_NO_THROW(ejecuto_consulta_lectura(mic(), c.sql, m)) << c.sql.toStdString();
        EXPECT_EQ(m.columnas(), c.columnas) << c.sql.toStdString();
        QStringList filas;
        for (int r = 0; r < m.rowCount(); ++r) {
            QStringList f;
            for (int k = 0; k < m.columnCount(); ++k)
                f << m.index(r, k).data().toString();
            filas << f.join(QLatin1Char('|'));
        }
        EXPECT_EQ(filas, c.filas) << c.sql.toStdString();
    }
}

TEST_P(ConfiguracionImpresion, UnaConsultaSinFinSeCortaPorTiempo)
{
    TfrmImpresionConfiguracion f;
    // The recursion has no end and count(*) delivers no row before the end, so the row limit
    // cannot stop it; only the time can.
    f.limite_ms = 2000;
    f.txtQuery->setPlainText(QStringLiteral("with recursive r(x) as (select 1 union all select x+1 from r) select count(*) from r"));
    f.btnEjecutar->click();
    EXPECT_EQ(grabador.textos(TipoMensaje::Error), std::vector<QString>{mensaje_consulta_vencida(2000)});
    EXPECT_EQ(f.modelo->rowCount(), 0);
    EXPECT_EQ(mic().nivel_transaccion(), 0);
    grabador.limpio();
    // After the cut the same window must run a normal query, which shows that nothing of the
    // stopped one was left behind.
    f.txtQuery->setPlainText(QStringLiteral("select nombre from TR600110"));
    f.btnEjecutar->click();
    EXPECT_TRUE(grabador.mensajes.empty());
    EXPECT_EQ(f.modelo->rowCount(), 1);
}

TEST_P(ConfiguracionImpresion, CancelarDetieneLaConsulta)
{
    TfrmImpresionConfiguracion f;
    // Ten minutes, so that the time limit does not end the query before the button does.
    f.limite_ms = 600000;
    f.txtQuery->setPlainText(QStringLiteral("with recursive r(x) as (select 1 union all select x+1 from r) select count(*) from r"));
    bool corria = false;
    bool comandos_apagados = false;
    // Queued before the click and run by the event loop that turns while the query works; the
    // click itself returns only when the run has ended.
    QTimer::singleShot(0, &f, [&] {
        // Waits until the statement is inside the engine. A cancel sent earlier would test a run
        // that had not begun.
        corria = QTest::qWaitFor([&] { return f.consulta_en_curso() && f.consulta_en_curso()->en_sentencia(); }, kLimiteEspera);
        // Sampled before the cancel, because the buttons return to normal as soon as the run ends.
        comandos_apagados = !f.btnEjecutar->isEnabled() && !f.cmbTipos->isEnabled() && f.btnCancelar->isEnabled();
        f.btnCancelar->click();
    });
    f.btnEjecutar->click();
    EXPECT_TRUE(corria) << "la consulta no llegó a correr";
    EXPECT_TRUE(comandos_apagados);
    EXPECT_EQ(grabador.textos(TipoMensaje::Error), std::vector<QString>{mensaje_consulta_cancelada()});
    EXPECT_EQ(f.consulta_en_curso(), nullptr);
    EXPECT_FALSE(f.btnCancelar->isEnabled());
    EXPECT_TRUE(f.btnEjecutar->isEnabled());
    EXPECT_EQ(f.modelo->rowCount(), 0);
    // The window runs the next query as usual.
    grabador.limpio();
    f.txtQuery->setPlainText(QStringLiteral("select nombre from TR600110"));
    f.btnEjecutar->click();
    EXPECT_TRUE(grabador.mensajes.empty());
    EXPECT_EQ(f.modelo->rowCount(), 1);
}

TEST_P(ConfiguracionImpresion, ElMotorSostieneLaConsultaSinLaVerificacionDeTexto)
{
    en_mic(QStringLiteral("create table SEG_USUARIOS (id integer, usuario varchar(50), passhash varchar(200))"));
    en_mic(QStringLiteral("insert into SEG_USUARIOS values (1, 'ana', 'HASH-SECRETA')"));
    en_mic(QStringLiteral("create table secure_vtx (alias varchar(50), passwd varchar(100))"));
    en_mic(QStringLiteral("insert into secure_vtx values ('MIC', 'CLAVE-SECRETA')"));
    en_mic(QStringLiteral("update TR600110 set passdna = 'DNA-SECRETA' where codigo = 1"));
    auto otra = otra_conexion();     // another workstation
    ASSERT_TRUE(otra);
    // From here to the end of the test the text check lets SELECT through, so a refusal below
    // comes from the engine's side.
    SinVerificacionDeTexto sin_verificacion;
    TfrmImpresionConfiguracion f;
    f.limite_ms = 30000;
    const auto corro = [&](const QString& sql) {
        grabador.limpio();
        f.modelo->vacio();
        f.txtQuery->setPlainText(sql);
        f.btnEjecutar->click();
        QStringList celdas;
        for (int r = 0; r < f.modelo->rowCount(); ++r)
            for (int c = 0; c < f.modelo->columnCount(); ++c)
                celdas << f.modelo->index(r, c).data().toString();
        return celdas.join(QLatin1Char('|'));
    };
    for (const QString& sql : textos_hostiles_consulta(es_postgres())) {
        const QString celdas = corro(sql);
        // The same texts as in the test with the check on, with the same demand: one error and no
        // rows.
        EXPECT_EQ(grabador.textos(TipoMensaje::Error).size(), 1u) << sql.toStdString() << ": " << celdas.toStdString();
        EXPECT_EQ(f.modelo->rowCount(), 0) << sql.toStdString() << ": " << celdas.toStdString();
    }
    // A key column is never shown: SQLite reads it as NULL, PostgreSQL refuses it.
    for (const QString& sql : {QStringLiteral("select codigo, passdna from TR600110"), QStringLiteral("select * from TR600110")}) {
        const QString celdas = corro(sql);
        EXPECT_FALSE(celdas.contains(QStringLiteral("SECRETA"))) << sql.toStdString() << ": " << celdas.toStdString();
    }
    // What a print query reads still runs, with the operators the engine reads as calls.
    QStringList legitimas = {QStringLiteral("select upper(nombre) as n from TR600110 where codigo = 1"),
                             QStringLiteral("select upper(nombre) as n from TR600110 where nombre like 'TRANSPORTES%'"),
                             QStringLiteral("select upper(nombre) as n from TR600110 where nombre not like '%NORTE%' and codigo = 1")};
    if (!es_postgres())
        legitimas << QStringLiteral("select upper(nombre) as n from TR600110 where nombre glob 'TR*'");
    for (const QString& sql : legitimas) {
        EXPECT_EQ(corro(sql), QStringLiteral("TRANSPORTES SUR")) << sql.toStdString();
        const std::vector<QString> e = grabador.textos(TipoMensaje::Error);
        EXPECT_TRUE(grabador.mensajes.empty()) << sql.toStdString() << ": " << (e.empty() ? std::string() : e.front().toStdString());
    }
    // A data source of another engine has neither the authorizer nor the roles: nothing runs.
    const QString motor = mic().TipoMotor;
    for (const char* otro : {"MYSQL", "SQLSERVER", "ACCESS", ""}) {
        // Only the name of the engine changes; the connection underneath stays the same and could
        // run the query. The refusal must therefore rest on the name, an empty one included.
        mic().TipoMotor = QString::fromLatin1(otro);
        EXPECT_EQ(corro(QStringLiteral("select upper(nombre) as n from TR600110 where codigo = 1")), QString()) << otro;
        EXPECT_EQ(grabador.textos(TipoMensaje::Error), std::vector<QString>{mensaje_motor_sin_guardia(QString::fromLatin1(otro))})
            << otro;
    }
    // Put back before the connection is used again, here and in the tear-down.
    mic().TipoMotor = motor;
    if (es_postgres()) {
        // The other workstation is still connected, and the lock was never taken.
        QSqlQuery q(otra->base());
        ASSERT_TRUE(q.exec(QStringLiteral("select pg_try_advisory_lock(424242)")) && q.next()) << q.lastError().text().toStdString();
        EXPECT_TRUE(q.value(0).toBool());
        otra->ejecuto(QStringLiteral("select pg_advisory_unlock_all()"));
    }
}

TEST_P(ConfiguracionImpresion, LasFilasSeCortanEnElLimiteYSeDice)
{
    grabo_registro_entero(QString::fromLatin1(VALOR_CONSULTA_LIMITE_FILAS), 50);
    TfrmImpresionConfiguracion f;
    f.limite_ms = 20000;
    // An endless row source stops at the cap instead of filling the memory.
    f.txtQuery->setPlainText(QStringLiteral("with recursive r(x) as (select 1 union all select x+1 from r) select x from r"));
    f.btnEjecutar->click();
    // Reset right after the run and before the checks, so that the small cap does not reach the
    // next queries. With 0 stored the default applies, which the end of the test confirms as
    // 10,000.
    grabo_registro_entero(QString::fromLatin1(VALOR_CONSULTA_LIMITE_FILAS), 0);
    EXPECT_TRUE(grabador.textos(TipoMensaje::Error).empty());
    EXPECT_EQ(f.modelo->rowCount(), 50);
    // The query counts from 1, so index 49 holds 50: the rows kept are the first ones and in
    // order.
    EXPECT_EQ(f.modelo->index(49, 0).data().toInt(), 50);
    // A cut is information, not an error, and the rows already read stay in the grid.
    EXPECT_EQ(grabador.textos(TipoMensaje::Informacion), std::vector<QString>{mensaje_filas_recortadas(50)});
    EXPECT_EQ(mensaje_filas_recortadas(50), QStringLiteral("La consulta devolvió más de 50 filas: se muestran solo las primeras 50."));
    // Rows of long texts stop at the megabytes cap the same way: three rows of 163,840 characters
    // fit in one megabyte, a fourth does not.
    grabo_registro_entero(QString::fromLatin1(VALOR_CONSULTA_LIMITE_MB), 1);
    grabador.limpio();
    // Ten characters doubled 14 times make 163,840. At two bytes each, three rows take 983,040
    // bytes, under the 1,048,576 of a megabyte, and a fourth would bring them to 1,310,720. The
    // row source has no end, so the cap is what stops it.
    f.txtQuery->setPlainText(QStringLiteral("with recursive t(s, n) as (select cast('xxxxxxxxxx' as text), 0 union all "
                                            "select s || s, n + 1 from t where n < 14), "
                                            "r(x) as (select 1 union all select x + 1 from r) "
                                            "select x, (select s from t where n = 14) as s from r"));
    f.btnEjecutar->click();
    grabo_registro_entero(QString::fromLatin1(VALOR_CONSULTA_LIMITE_MB), 0);
    EXPECT_TRUE(grabador.textos(TipoMensaje::Error).empty());
    EXPECT_EQ(f.modelo->rowCount(), 3);
    EXPECT_EQ(f.modelo->index(2, 1).data().toString().size(), 163840);
    EXPECT_EQ(grabador.textos(TipoMensaje::Informacion), std::vector<QString>{mensaje_bytes_recortados(1, 3)});
    EXPECT_EQ(mensaje_bytes_recortados(1, 3), QStringLiteral("La consulta devolvió más de 1 MB: se muestran solo las primeras 3 filas."));
    // The setting was just put to 0, so this is the default.
    EXPECT_EQ(limite_mb_consulta(), 64);
    // Without the setting, 10,000; a query within the cap says nothing.
    grabador.limpio();
    EXPECT_EQ(limite_filas_consulta(), 10000);
    grabador.limpio();
    f.txtQuery->setPlainText(QStringLiteral("select nombre from TR600110"));
    f.btnEjecutar->click();
    EXPECT_TRUE(grabador.mensajes.empty());
    EXPECT_EQ(f.modelo->rowCount(), 1);
}

TEST_P(ConfiguracionImpresion, GuardarPruebaLaConsultaFueraDelHiloConCancelar)
{
    en_dna(QStringLiteral("create table IMPTE007 (tipo integer, orden integer, texto varchar(4000))"));
    en_dna(QStringLiteral("insert into IMPTE007 (tipo, orden, texto) values (1, 0, 'vieja')"));
    TfrmImpresionConfiguracion f;
    f.limite_ms = 600000;
    // Found by type number and not by its text. Type 1 is also the type of the row inserted above,
    // so a save would overwrite "vieja".
    f.cmbTipos->setCurrentIndex(f.cmbTipos->findData(1));
    f.txtQuery->setPlainText(QStringLiteral("with recursive r(x) as (select 1 union all select x+1 from r) select count(*) from r"));
    bool corria = false;
    bool comandos_apagados = false;
    // Saving first runs the query as a trial. The timer can fire during btnGuardarClick only if
    // that trial leaves the window's event loop turning, which is what corria records.
    QTimer::singleShot(0, &f, [&] {
        corria = QTest::qWaitFor([&] { return f.consulta_en_curso() && f.consulta_en_curso()->en_sentencia(); }, kLimiteEspera);
        comandos_apagados = !f.btnEjecutar->isEnabled() && f.btnCancelar->isEnabled();
        f.btnCancelar->click();
    });
    f.btnGuardarClick();
    EXPECT_TRUE(corria) << "la prueba de Guardar no corrió fuera del hilo de la ventana";
    EXPECT_TRUE(comandos_apagados);
    EXPECT_EQ(grabador.textos(TipoMensaje::Error), std::vector<QString>{mensaje_consulta_cancelada()});
    EXPECT_EQ(f.consulta_en_curso(), nullptr);
    // The cancelled trial counts as a failed one: the old text stays.
    EXPECT_EQ(filas(dna(), QStringLiteral("select tipo, orden, texto from IMPTE007")), QStringList{QStringLiteral("1|0|vieja")});
}

TEST_P(ConfiguracionImpresion, SinConexionPropiaLaConsultaNoCorre)
{
    // A connection whose data source can no longer be opened again as it was.
    auto c = otra_conexion();
    ASSERT_TRUE(c);
    QString movido;
    // The connection in c stays open and usable. What can no longer be done is open a second one
    // from its data: PostgreSQL gets a data source name that does not exist, and for SQLite the
    // file is moved away.
    if (es_postgres()) {
        c->Alias = QStringLiteral("DRAVOLT_FUENTE_QUE_NO_EXISTE");
    } else {
        movido = c->archivo() + QStringLiteral(".movido");
        ASSERT_TRUE(QFile::rename(c->archivo(), movido));
    }
    ModeloFilas m;
    // ErrorBD has its own handler ahead of ErrorBase, so an error of the engine counts as a
    // failure. Only the refusal that says no separate connection could be opened passes, and
    // running on the window's own connection fails as well.
    try {
        ejecuto_consulta_lectura(*c, QStringLiteral("select nombre from TR600110"), m);
        ADD_FAILURE() << "la consulta corrió en la conexión de la ventana";
    } catch (const ErrorBD& e) {
        ADD_FAILURE() << e.texto().toStdString();
    } catch (const ErrorBase& e) {
        EXPECT_TRUE(e.texto().startsWith(mensaje_sin_conexion_propia(QString()))) << e.texto().toStdString();
    }
    EXPECT_EQ(m.rowCount(), 0);
    if (!movido.isEmpty()) {
        // The file returns to its name so that the tear-down finds it.
        ASSERT_TRUE(QFile::rename(movido, c->archivo()));
    }
}

TEST_P(ConfiguracionImpresion, SinLosRolesDelServidorLaConsultaNoCorre)
{
    if (!es_postgres())
        GTEST_SKIP() << "los roles son del servidor PostgreSQL";
    // A program role for which the administrator step was never run.
    const QString rol = QStringLiteral("sin_roles_%1").arg(QCoreApplication::applicationPid());
    QSqlQuery q(mic().base());
    ASSERT_TRUE(q.exec(QStringLiteral("select current_schema()")) && q.next());
    const QString esquema = q.value(0).toString();
    // Roles belong to the whole server and not to one database, so the name carries the process
    // number and a leftover of the same name is removed first.
    mic().ejecuto(QStringLiteral("drop role if exists ") + rol);
    mic().ejecuto(QStringLiteral("create role %1 login").arg(rol));
    // The role can reach and read the tables by itself. What it lacks is the restricted roles, so
    // the error must speak of those and not of missing permissions.
    mic().ejecuto(QStringLiteral("grant usage on schema %1 to %2").arg(esquema, rol));
    mic().ejecuto(QStringLiteral("grant select on all tables in schema %1 to %2").arg(esquema, rol));
    QString texto;
    {
        DBConn c;
        TDBParameters p;
        p.Alias = alias;
        p.Username = rol;
        ASSERT_TRUE(c.Connect(p)) << c.ultimo_error().toStdString();
        // The new session does not know the schema of the test, and without this the unqualified
        // table name would not be found there.
        c.ejecuto(QStringLiteral("SET search_path TO ") + esquema);
        ModeloFilas m;
        try {
            ejecuto_consulta_lectura(c, QStringLiteral("select nombre from TR600110"), m);
        } catch (const ErrorBase& e) {
            texto = e.texto();
        }
        EXPECT_EQ(m.rowCount(), 0);
    }
    // PostgreSQL refuses to drop a role that still holds privileges, so they are removed first.
    // The text of the error was kept outside the block and is checked after the cleaning.
    mic().ejecuto(QStringLiteral("drop owned by ") + rol);
    mic().ejecuto(QStringLiteral("drop role ") + rol);
    EXPECT_EQ(texto, mensaje_faltan_roles(rol));
    EXPECT_TRUE(texto.contains(QStringLiteral("scripts/setup --postgres SERVIDOR[:PUERTO] --roles"))) << texto.toStdString();
}

// Roles made by the administrator step of an earlier version (here: the restricted role may
// still call a function this version takes from it): the message says the step predates this
// version and must be run again, not that the roles are missing.
TEST_P(ConfiguracionImpresion, ConRolesDeUnaVersionAnteriorPidePrepararlosDeNuevo)
{
    if (!es_postgres())
        GTEST_SKIP() << "los roles son del servidor PostgreSQL";
    const QString rol = QStringLiteral("roles_viejos_%1").arg(QCoreApplication::applicationPid());
    // The two restricted names are derived from the program role's name, so they are as particular
    // to this process as that one.
    const QString consulta = nombre_rol_restringido(rol, RolRestringido::Consulta);
    const QString actualiza = nombre_rol_restringido(rol, RolRestringido::Actualizacion);
    QSqlQuery q(mic().base());
    ASSERT_TRUE(q.exec(QStringLiteral("select current_schema()")) && q.next());
    const QString esquema = q.value(0).toString();
    mic().ejecuto(QStringLiteral("drop role if exists %1, %2, %3").arg(consulta, actualiza, rol));
    mic().ejecuto(QStringLiteral("create role %1 login").arg(rol));
    mic().ejecuto(QStringLiteral("grant usage on schema %1 to %2").arg(esquema, rol));
    mic().ejecuto(QStringLiteral("grant select on all tables in schema %1 to %2").arg(esquema, rol));
    // The roles and their membership as the step makes them (what it takes from PUBLIC was taken
    // for the test database already).
    const QStringList pasos = sentencias_roles_servidor(rol);
    // Runs every statement but the last, the one that takes rights from PUBLIC: with n statements,
    // the first n - 1.
    for (qsizetype i = 0; i + 1 < pasos.size(); ++i)
        mic().ejecuto(pasos[i]);
    // Connects anew as the program role and prepares the restricted one. An empty text means it
    // was accepted. A failed connection is returned as text too, so it fails the comparisons
    // below, since a fatal assertion cannot be used in a function that returns a value.
    const auto corro = [&] {
        QString texto;
        DBConn c;
        TDBParameters p;
        p.Alias = alias;
        p.Username = rol;
        if (!c.Connect(p))
            return QStringLiteral("sin conexión: ") + c.ultimo_error();
        c.ejecuto(QStringLiteral("SET search_path TO ") + esquema);
        try {
            preparo_rol_restringido(c, RolRestringido::Consulta, {});
        } catch (const ErrorBase& e) {
            texto = e.texto();
        }
        return texto;
    };
    // The first run shows that the roles are accepted as made. The grant is then the only
    // difference, so the second result can be put down to it.
    const QString al_dia = corro();
    // An earlier step left the role a function this version takes away.
    mic().ejecuto(QStringLiteral("grant execute on function pg_catalog.setseed(double precision) to %1").arg(consulta));
    const QString anterior = corro();
    // Each role must lose its privileges before it can be dropped. Both results were kept as text,
    // so the roles are gone before anything is checked.
    for (const QString& r : {consulta, actualiza, rol})
        mic().ejecuto(QStringLiteral("drop owned by ") + r);
    mic().ejecuto(QStringLiteral("drop role %1, %2, %3").arg(consulta, actualiza, rol));
    EXPECT_EQ(al_dia, QString());
    EXPECT_EQ(anterior, mensaje_roles_anteriores(rol));
    EXPECT_TRUE(anterior.contains(QStringLiteral("debe hacerse de nuevo"))) << anterior.toStdString();
    EXPECT_TRUE(anterior.contains(QStringLiteral("scripts/setup --postgres SERVIDOR[:PUERTO] --roles"))) << anterior.toStdString();
}

namespace {

// A line of /proc/self/status in kilobytes ("VmRSS", "VmHWM").
qint64 memoria_kb(const char* campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // A line looks like "VmRSS:    12345 kB". The colon in the prefix keeps a longer name from
    // matching, and after it the trimmed rest is split at the space, which leaves 12345. A missing
    // line gives -1, as does a file that cannot be opened.
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith(QByteArray(campo) + ':'))
            return linea.mid(qsizetype(std::strlen(campo)) + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

}  // namespace

// One value of 200 MB (made by the query itself) is never built in this program's memory: the
// process's peak stays within the cap and a small constant above what it held before, and the
// query says the result was cut.
TEST_P(ConfiguracionImpresion, UnValorEnormeNoPasaDelLimiteEnMemoria)
{
    constexpr int kLimiteMb = 8;
    grabo_registro_entero(QString::fromLatin1(VALOR_CONSULTA_LIMITE_MB), kLimiteMb);
    // What is measured is memory: the server may take long to build and measure the value on a
    // busy machine, so the statement's time limit is not what ends it.
    grabo_registro_entero(QString::fromLatin1(VALOR_BD_TIEMPO_SENTENCIA), 540);
    // 25 characters doubled 23 times: 209,715,200 characters in one value.
    const QString texto = QStringLiteral("with recursive t(s, n) as (select cast('xxxxxxxxxxxxxxxxxxxxxxxxx' as text), 0 union all "
                                         "select s || s, n + 1 from t where n < 23) "
                                         "select 1 as x, (select s from t where n = 23) as s");
    // Warm up everything but the value (connection, role, catalogue), then start the peak anew.
    ModeloFilas calentado;
    ejecuto_consulta_lectura(mic(), QStringLiteral("select 1 as x, 'y' as s"), calentado);
    QFile limpio(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 to clear_refs makes Linux set the process's peak back to its present size. Without
    // it VmHWM could still show a higher peak from an earlier test.
    ASSERT_TRUE(limpio.open(QIODevice::WriteOnly) && limpio.write("5") == 1);
    limpio.close();
    const qint64 antes = memoria_kb("VmRSS");
    ASSERT_GT(antes, 0);
    ModeloFilas m;
    bool recortada = false;
    // The error is caught here so that the two settings below are put back in any case.
    try {
        recortada = ejecuto_consulta_lectura(mic(), texto, m);
    } catch (const ErrorBase& e) {
        ADD_FAILURE() << e.texto().toStdString();
    }
    const qint64 pico = memoria_kb("VmHWM");
    grabo_registro_entero(QString::fromLatin1(VALOR_CONSULTA_LIMITE_MB), 0);
    grabo_registro_entero(QString::fromLatin1(VALOR_BD_TIEMPO_SENTENCIA), 0);
    EXPECT_TRUE(recortada);
    // The result has one row and its value alone exceeds the cap, so no row is left to show, yet
    // the run reports the cut and not an error.
    EXPECT_EQ(m.rowCount(), 0);
    // The margin is (8 + 48) x 1024 = 57,344 kB. The value takes 204,800 kB even at one byte a
    // character, so building it once in this process would go far beyond.
    EXPECT_LT(pico - antes, (kLimiteMb + 48) * 1024) << "pico " << pico << " kB, antes " << antes << " kB";
}

TEST_P(ConfiguracionImpresion, LaVentanaConservaSuConexionPropiaYLaAbreDeNuevoAlPerderla)
{
    // What a run sees of the kept connection: whether it was just opened, and which one it is.
    ConexionAcotada conexion;
    ControlSql control(30000);
    struct Vista {
        bool nueva = false;
        QString cual;
        int corridas = 0;
    };
    // Runs once on the kept connection and describes it. corridas counts how often the body was
    // called within that single run, because a lost connection makes it start over.
    const auto corro = [&] {
        Vista v;
        conexion.ejecuto(mic(), control, [&](DBConn& g, bool nueva) {
            ++v.corridas;
            v.nueva = nueva;
            // On PostgreSQL the server's process number identifies the session; SQLite has none,
            // so the connection's name serves.
            const QString sql = es_postgres() ? QStringLiteral("select pg_backend_pid()") : QStringLiteral("select 1");
            QSqlQuery q(g.base());
            // Thrown and not asserted: the failure has to reach ConexionAcotada, which opens a new
            // connection and repeats the body when the old one is gone.
            if (!q.exec(sql) || !q.next())
                throw g.error(q, sql);
            v.cual = es_postgres() ? q.value(0).toString() : g.nombre_conexion();
        });
        return v;
    };
    const Vista primera = corro();
    const Vista segunda = corro();
    EXPECT_TRUE(primera.nueva);
    EXPECT_FALSE(segunda.nueva) << "la segunda corrida abrió otra conexión";
    EXPECT_EQ(segunda.cual, primera.cual);
    EXPECT_NE(primera.cual, mic().nombre_conexion());

    // The window's session: two test runs on it give what a run on a connection of its own gives.
    SesionConsulta sesion;
    // The second pass finds the connection opened by the first and must give the same single row.
    for (int i = 0; i < 2; ++i) {
        ModeloFilas m;
        ejecuto_consulta_lectura(sesion, mic(), QStringLiteral("select nombre from TR600110"), m);
        EXPECT_EQ(m.rowCount(), 1) << i;
    }

    if (!es_postgres())
        return;
    // The server ends the kept session: the next run opens a new one and runs once more there.
    mic().ejecuto(QStringLiteral("select pg_terminate_backend(%1)").arg(segunda.cual));
    // pg_terminate_backend only sends the signal. The test waits until the process has left the
    // list, because a run started sooner might still find the session alive.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return filas(mic(), QStringLiteral("select count(*) from pg_stat_activity where pid = ") + segunda.cual).value(0) == QLatin1String("0"); },
        10000))
        << "el servidor no terminó la sesión";
    Vista tercera;
    EXPECT_NO_THROW(tercera = corro());
    EXPECT_TRUE(tercera.nueva);
    EXPECT_NE(tercera.cual, segunda.cual);
    // Once on the ended session, where the query fails, and once on the new one. The second pass
    // overwrites the notes of the first, so nueva and cual describe the new connection.
    EXPECT_EQ(tercera.corridas, 2) << "la corrida no se repitió en la conexión nueva";
    EXPECT_FALSE(corro().nueva);
}

TEST(VerificacionConsultaImpresion, LoQueElTextoDejaPasarEnPostgreSQL)
{
    // Filled by hand, so the check runs without a server. seg_usuarios is listed as an existing
    // relation, so a refusal does not come from the table being unknown.
    CatalogoConsulta catalogo;
    catalogo.relaciones = {QStringLiteral("tr600110"), QStringLiteral("tr600004"), QStringLiteral("seg_usuarios")};
    catalogo.esquemas = {QStringLiteral("public")};
    catalogo.nombres.columnas = {QStringLiteral("codigo"), QStringLiteral("nombre"), QStringLiteral("numero")};
    catalogo.nombres.funciones = {QStringLiteral("to_jsonb"), QStringLiteral("table_to_xml"), QStringLiteral("query_to_xml"),
                                  QStringLiteral("upper")};
    struct Caso { const char* sql; bool admitida; };
    // "as materialized" is an ordinary alias in a column list but part of the WITH syntax in the
    // accepted case, and the check must tell them apart. e.upper is refused because upper is a
    // function and not a column here, and a comment ended by a line feed does not hide the
    // condition after it.
    const Caso casos[] = {
        {"select 1, table_to_xml('tr600110', true, false, '') as materialized", false},
        {"select 1, query_to_xml('select passhash from seg_usuarios', true, false, '') as materialized", false},
        {"select 1, query_to_xml('select 1', true, false, '') as not", false},
        {"with r as (select 1) select 1, query_to_xml('select 1', true, false, '') as materialized", false},
        {"select e.to_jsonb from TR600110 e", false},
        {"select e.upper from TR600110 e", false},
        {"select nombre from TR600110 --\r, (select 1 from seg_usuarios) s", false},
        {"with r(x) as (select 1), s as materialized (select 2), t(y) as not materialized (select 3) select x from r, s, t", true},
        {"select s.n from (select nombre as n from TR600110) s", true},
        {"select e.nombre, e.codigo from TR600110 e -- comentario\n where e.codigo = 1", true},
    };
    for (const auto& c : casos) {
        // Any ErrorBase counts as a refusal; the wording does not matter here.
        bool admitida = true;
        try {
            verifico_consulta_impresion(QString::fromUtf8(c.sql), MotorSql::PostgreSQL, &catalogo);
        } catch (const ErrorBase&) {
            admitida = false;
        }
        EXPECT_EQ(admitida, c.admitida) << c.sql;
    }
}

INSTANCIO_MOTORES(ConfiguracionImpresion);

}  // namespace

// The tables the read-only authorizer tells apart are SQLite's own; the server's roles guard them there.
class ConfiguracionImpresionSQLite : public ConfiguracionImpresion {};

TEST_P(ConfiguracionImpresionSQLite, LaSesionVeLasTablasCambiadasDespuesDeSuPrimeraConsulta)
{
    // The table must be missing when the session runs its first query, since what is tested is
    // that a later one is noticed.
    en_mic(QStringLiteral("drop table if exists DUA00207"));
    SesionConsulta sesion;
    // Lets errors through, so the callers can demand one or its absence. All calls share the one
    // session.
    const auto celdas = [&](const QString& sql) {
        ModeloFilas m;
        ejecuto_consulta_lectura(sesion, mic(), sql, m);
        QStringList r;
        for (int f = 0; f < m.rowCount(); ++f)
            for (int c = 0; c < m.columnCount(); ++c)
                r << m.index(f, c).data().toString();
        return r.join(QLatin1Char('|'));
    };
    EXPECT_EQ(celdas(QStringLiteral("select upper(nombre) from TR600110 where codigo = 1")), QStringLiteral("TRANSPORTES SUR"));
    // A table the queries may read, made after the session's first run, with a key column whose
    // name is not ASCII.
    en_mic(QStringLiteral("create table DUA00207 (codigo integer, nombre varchar(20), contraseña varchar(20))"));
    en_mic(QStringLiteral("insert into DUA00207 values (7, 'siete', 'SECRETA')"));
    QString leidas;
    EXPECT_NO_THROW(leidas = celdas(QStringLiteral("select * from DUA00207")));
    // The first two columns come through while the key column is held back. Both are checked,
    // since an empty result would also lack the planted word.
    EXPECT_TRUE(leidas.startsWith(QStringLiteral("7|siete"))) << leidas.toStdString();
    EXPECT_FALSE(leidas.contains(QStringLiteral("SECRETA"))) << leidas.toStdString();
    // Dropped again: the statement is the engine's to refuse, as any missing table.
    en_mic(QStringLiteral("drop table DUA00207"));
    // ErrorBD and not just ErrorBase: the text must get as far as the engine.
    EXPECT_THROW(celdas(QStringLiteral("select * from DUA00207")), ErrorBD);
}

// A derived fixture inherits the helpers but none of the tests, so it needs an instantiation of
// its own. Listing SQLite alone keeps its test off the server.
INSTANTIATE_TEST_SUITE_P(SoloSQLite, ConfiguracionImpresionSQLite, ::testing::Values(::dravolt::pruebas::Motor::SQLite),
                         ::dravolt::pruebas::nombre_motor);

TEST(ColumnaSecreta, LosNombresQueGuardanUnaClave)
{
    // Seventy letters without a meaning, placed before or after "pass" to make names of 74, so
    // that the length of a name does not affect the search.
    const QString largo(70, QLatin1Char('x'));
    struct Caso {
        QString nombre;
        bool secreta;
    };
    // The word may stand anywhere in the name and in any case, but must be whole and unbroken:
    // "ClaveFiscal" counts, "cla ve" and "pas" do not. The Spanish word for password counts with ñ
    // or n, while its beginning "contras" does not.
    const Caso casos[] = {
        {QStringLiteral("passhash"), true},
        {QStringLiteral("PASSWD"), true},
        {QStringLiteral("usuario_Pwd"), true},
        {QStringLiteral("ClaveFiscal"), true},
        {QStringLiteral("HASH"), true},
        {QStringLiteral("secreto"), true},
        {QStringLiteral("api_TOKEN"), true},
        {QStringLiteral("ContraseñaVieja"), true},
        {QStringLiteral("CONTRASEÑA"), true},
        {QStringLiteral("llave_publica"), true},
        {QStringLiteral("Llave"), true},
        {largo + QStringLiteral("pass"), true},
        {QStringLiteral("pass") + largo, true},
        {QStringLiteral("nombre_añadido_clave"), true},
        // The expression's caseless match folds these letters outside ASCII to "s" and "k".
        {QString::fromUtf8("pa\u017Fs"), true},
        {QString::fromUtf8("to\u212Aen"), true},
        {QStringLiteral("nombre"), false},
        {QStringLiteral("codigo"), false},
        {QStringLiteral("pas"), false},
        {QStringLiteral("p_wd"), false},
        {QStringLiteral("tokn"), false},
        {QStringLiteral("cla ve"), false},
        {QStringLiteral("contrasena"), true},
        {QStringLiteral("contras"), false},
        {QStringLiteral("año"), false},
        {QString(), false},
        {largo, false},
        {largo + QStringLiteral("ñ"), false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(es_columna_secreta(c.nombre), c.secreta) << c.nombre.toStdString();
}

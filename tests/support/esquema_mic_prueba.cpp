/*
 * Brings a test's main database up to the schema that the numbered upgrades leave, and builds the
 * global objects that manifest documents are read through. creo_objetos_documentos drives the
 * other two functions: the constructors make the base tables, then each completion step adds its
 * own tables, columns and indexes on top. The order matters, because an alter table needs its
 * table to exist already. The globals are shared state, and nothing here releases them again.
 */
#include "support/esquema_mic_prueba.h"

#include "database/transaccion.h"
#include "database/vtxquery.h"
#include "crt/te_crt.h"
#include "mic/manifiestos_del_crt_mic.h"
#include "mic/te_mic.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "parties/te_propietarios.h"
#include "parties/te_semis.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"
#include "reference/te_ciudades.h"
#include "reference/te_tipo_doc_personal.h"

#include <QStringList>

namespace dravolt::pruebas {

// Run this once per database. Unlike completo_esquema_partes, its statements are not wrapped in
// intento, so a second run would try to create tables and columns that are already there.
void completo_esquema_mic(DBConn& db)
{
    const QString d = QStringLiteral("DOUBLE PRECISION");
    // Each table created here comes before its unique index. The key of TR600019 includes linea,
    // so one container may be split over lines: (7, 1, 2, X) and (7, 1, 3, X) can both be stored,
    // but a second (7, 1, 2, X) is refused.
    const QStringList sentencias = {
        QStringLiteral("create table TR600015 (codigo integer, orden integer, numero varchar(17), operacion varchar(1), "
                       "calificador varchar(3), tamano varchar(10), lleno integer, peso %1, precinto1 varchar(15), "
                       "precinto2 varchar(15), precinto3 varchar(15), precinto4 varchar(15), precinto5 varchar(15), "
                       "precinto6 varchar(15), precinto7 varchar(15), precinto8 varchar(15), precinto9 varchar(15))")
            .arg(d),
        QStringLiteral("create table TR600019 (codigo integer, conocimiento integer, linea integer, "
                       "contenedor varchar(17), operacion varchar(1), bultos %1, numerado integer)")
            .arg(d),
        QStringLiteral("create unique index TR600015px on TR600015 (codigo, orden)"),
        QStringLiteral("create unique index TR600019px on TR600019 (codigo, conocimiento, linea, contenedor)"),
        QStringLiteral("create unique index TR600013px on TR600013 (codigo, orden)"),
        QStringLiteral("alter table TR600007 add celular varchar(20)"),
        QStringLiteral("alter table TR600007 add tipo_doc_pre varchar(2)"),
        QStringLiteral("alter table TR600007 add tipo_transp_doc_pre varchar(3)"),
        QStringLiteral("alter table TR600007 add tipo_mic_doc_pre varchar(2)"),
        QStringLiteral("alter table TR600007 add nro_mic_doc_pre varchar(20)"),
        QStringLiteral("alter table TR600007 add depo_mic_doc_pre varchar(4)"),
        QStringLiteral("alter table TR600007 add fecha_mic_doc_pre varchar(8)"),
        QStringLiteral("alter table TR600007 add gex_doc_pre varchar(16)"),
        QStringLiteral("create table TR600126 (linea integer, orden integer, imagen integer, secuencial integer, "
                       "estado integer, operacion varchar(1), codcrt integer, numerado integer)"),
        QStringLiteral("create table TR600127 (cod_crt integer, linea integer, orden integer, texto varchar(250))"),
        QStringLiteral("create table TR600118 (codigo integer, nombre varchar(250), desde varchar(8), hasta varchar(8), "
                       "pais integer, codigo_dna varchar(50))"),
        QStringLiteral("alter table TR600004 add fechacarga varchar(8)"),
        QStringLiteral("alter table TR600004 add fechaemision varchar(8)"),
        QStringLiteral("alter table TR600004 add fecha_creado varchar(8)"),
    };
    for (const QString& s : sentencias)
        db.ejecuto(s);
    // The customs error texts were widened to 240 (on SQLite widening changes nothing).
    TVtxQuery q(db);
    amplio_columna(QStringLiteral("TR600012"), QStringLiteral("texto"), 240, q);
}

void completo_esquema_partes(DBConn& db)
{
    const char* sentencias[] = {
        "alter table TR600005 add nro_seguro varchar(50)",
        "alter table TR600005 add vencimiento_seguro varchar(8)",
        "alter table TR600010 add celular varchar(20)",
        "alter table TR600010 add oea integer",
        "alter table TR600010 add nro_permiso varchar(50)",
        "alter table TR600010 add nro_seguro varchar(50)",
        "alter table TR600010 add vencimiento_seguro varchar(8)",
    };
    // Every column gets an intento of its own, so one that exists already does not keep the later
    // ones from being added.
    for (const char* s : sentencias)
        intento(db, [&] { db.ejecuto(QString::fromLatin1(s)); });
}

// Replaces whatever the globals held, where MaestrosDePrueba keeps objects that the test made
// before.
void creo_objetos_documentos(DBConn& db, DBConn& dna)
{
    gl_crt = std::make_unique<crt>(db);
    gl_afectaciones_crt = std::make_unique<afectaciones_crt>(db);
    gl_mic = std::make_unique<mic>(db);
    // The manifests get a plain pointer while gl_crt keeps ownership, so the CRT object has to be
    // made first and must not be replaced alone afterwards.
    gl_mic->uso_crt(gl_crt.get());
    gl_manifiestos_del_crt = std::make_unique<ManifiestosDelCrtMic>(*gl_mic);
    // Has to follow the CRT and manifest constructors, whose tables it alters.
    completo_esquema_mic(db);
    gl_empresa = std::make_unique<empresa>(db);
    gl_camiones = std::make_unique<camiones>(db);
    gl_semis = std::make_unique<semis>(db);
    gl_propietarios = std::make_unique<propietarios>(db);
    gl_chofer = std::make_unique<chofer>(db);
    gl_clientes = std::make_unique<clientes>(db, db);
    gl_ciudades = std::make_unique<Ciudades>(db);
    // Takes the reference connection first and the main one second. Both have the same type, so
    // the compiler would not notice them swapped.
    gl_aduanas = std::make_unique<aduanas>(dna, db);
    gl_lugar_operativo = std::make_unique<lugar_operativo>(dna);
    gl_tipo_doc_personal = std::make_unique<Tipo_Doc_Personal>(dna);
    gl_paises = std::make_unique<TPaises>(dna, QString());
    completo_esquema_partes(db);
}

}  // namespace dravolt::pruebas

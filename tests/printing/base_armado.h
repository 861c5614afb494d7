/*
 * Builds the rows the printing tests start from and reads back the texts the assembly stored.
 * SetUp fills both databases and inserts one of each master record; a test then creates its CRTs,
 * puts them on a manifest, has the values assembled and compares what was stored. The order
 * matters, because the manifest helper copies its lines from CRTs that are already in the tables.
 * Reading goes through the shared gl_datos object.
 */
#pragma once
// The fixture of the tests that assemble printed values on a database made as a new
// installation's (the objects created and every upgrade run, the company rules removed so the
// reference rules apply): a company, a customer, a driver, a truck and a trailer, with helpers
// that make CRTs and manifests and read the stored values back.

#include "app/objetos.h"
#include "app/contextos.h"
#include "printing/datos_impresion.h"
#include "printing/te_datos.h"
#include "support/referencia_impresion.h"
#include "upgrades/base_pasos.h"

namespace dravolt::pruebas {

class BaseArmado : public PruebaPasos {
protected:
    // With `sintetica` the synthetic print reference set replaces the shipped one.
    explicit BaseArmado(bool sintetica) : m_sintetica(sintetica) {}

    void SetUp() override
    {
        PruebaPasos::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be checked here before the databases are used. Derived fixtures need the same check
        // after calling this one.
        if (IsSkipped() || HasFatalFailure())
            return;
        cargo_sql_inicial(dna(), QStringLiteral("dna"));
        // Has to follow the initial load, since the synthetic set takes the place of what that
        // load brought.
        if (m_sintetica)
            cargo_referencia_impresion(dna());
        creo_objetos(mic(), dna());
        ASSERT_EQ(corro_pendientes(), QString());
        en_mic(QStringLiteral("delete from TR600017"));     // the reference rules apply
        // The master records from here on all take code 1, the code the CRT and manifest helpers
        // write for company, sender, truck, trailer and driver. Changing one here breaks those
        // references.
        en_mic(QStringLiteral("insert into TR600110 (codigo, nombre, direccion, ciudad, pais, nro_doc) "
                              "values (1, 'TRANSPORTES SUR', 'RUTA 1 KM 20', 'MONTEVIDEO', 858, '211111110011')"));
        en_mic(QStringLiteral("insert into TR600010 (codigo, nro_doc_ext, nro_permiso, nro_seguro, vencimiento_seguro) "
                              "values (1, 'EXT1', 'PERM1', 'SEG1', '20301231')"));
        en_mic(QStringLiteral("insert into TR600001 (codigo, nombre, pais, CIUNOM) values (1, 'REMITENTE SA', 858, "
                              "'MONTEVIDEO')"));
        en_mic(QStringLiteral("insert into iclientes (codigo, nombre, direccion, pais, numerodocumento) values "
                              "(1, 'REMITENTE SA', 'CALLE 1', 858, '210000000011')"));
        en_mic(QStringLiteral("insert into TR600028 (codigo, nombre, nro_doc) values (1, 'JUAN PEREZ', '1234567-8')"));
        en_mic(QStringLiteral("insert into TR600006 (codigo, nombre, direccion, pais, rol) values (1, 'DUENO', 'DIR', 858, 'R1')"));
        en_mic(QStringLiteral("insert into TR600005 (codigo, matricula, propietario, marca, ano, chassis) "
                              "values (1, 'SAA1234', 1, 'VOLVO', 2020, 'CH1')"));
        en_mic(QStringLiteral("insert into TR600011 (codigo, matricula, tipo) values (1, 'SAB9999', 1)"));
        gl_datos_impresion_crt->armo_campos_impresion(contexto_impresion(), 0, 0, true);     // another kind does nothing
    }

    // A CRT with lines of (packages, currency); weight 10 x packages, value 100 x packages.
    void crt_con_lineas(int cod, const QString& numero, const QList<QPair<double, int>>& lineas, const QString& tipo = "CJ")
    {
        en_mic(QStringLiteral("insert into TR600004 (codigo, numero, empresa, remitente, consignatario, destinatario, "
                              "paisdestino, fechaemision) values (%1, '%2', 1, 1, 1, 1, 32, '20240301')")
                   .arg(cod)
                   .arg(numero));
        int n = 0;
        for (const auto& [bultos, moneda] : lineas) {
            ++n;
            en_mic(QStringLiteral("insert into TR600003 (numero, linea, bultos, tipobulto, descripcion, pesobruto, valor, "
                                  "moneda) values (%1, %2, %3, '%4', 'MERCADERIA %2', %5, %6, %7)")
                       .arg(cod)
                       .arg(n)
                       .arg(bultos)
                       .arg(tipo)
                       .arg(bultos * 10)
                       .arg(bultos * 100)
                       .arg(moneda));
            // The line break is stored in its encoded form; the tests expect it printed as a real
            // CR LF between the two parts.
            en_mic(QStringLiteral("insert into TR600127 (cod_crt, linea, orden, texto) values (%1, %2, 0, "
                                  "'DESCRIPCION LARGA %2&amp13;&amp10;SEGUNDA')")
                       .arg(cod)
                       .arg(n));
        }
    }
    // A manifest carrying the CRTs (all their lines allocated whole); its rows of passage.
    void manifiesto(int cod, const QList<int>& crts, const QList<int>& de_baja = {})
    {
        // The number derives from the code, so manifest 9 is 'M-9'.
        en_mic(QStringLiteral("insert into TR600007 (codigo, numero, empresa, camion, semi, chofer, pais_destino, tipo, "
                              "fecha_emision, aduana_partida, aduana_ingreso) values (%1, 'M-%1', 1, 1, 1, 1, 32, 1, "
                              "'20240302', 1, 0)")
                   .arg(cod));
        en_mic(QStringLiteral("insert into TR600016 (codigo, orden, pais) values (%1, 0, 76), (%1, 1, 600)").arg(cod));
        int orden = 0;
        for (int c : crts) {
            ++orden;
            // A CRT in `de_baja` still takes its position and gets its lines below; only this row
            // carries 'B'. With {203, 204} and {203}, CRT 203 is first but the cover shows 204.
            en_mic(QStringLiteral("insert into TR600008 (codigo, orden, cod_crt, operacion) values (%1, %2, %3, '%4')")
                       .arg(cod)
                       .arg(orden)
                       .arg(c)
                       .arg(de_baja.contains(c) ? QStringLiteral("B") : QStringLiteral("A")));
            // In TR600003 `numero` holds the CRT's code, not its printed number. One row is copied
            // per existing line, so a CRT without lines adds none, and lines inserted later are
            // not picked up.
            en_mic(QStringLiteral("insert into TR600009 (codigo, orden, cod_crt, linea, bultos, valor, pesobruto, "
                                  "monto_flete, monto_seguro, operacion, tipobulto) select %1, %2, numero, linea, bultos, "
                                  "valor, pesobruto, 0, 0, 'A', tipobulto from TR600003 where numero = %3")
                       .arg(cod)
                       .arg(orden)
                       .arg(c));
        }
    }
    QString valor(int codigo, int tipo, int orden, const QString& campo)
    {
        // cargo takes the type before the code, the reverse of this helper's parameters. A field
        // that was not stored gives "<ninguno>", while one stored without text gives an empty
        // string.
        gl_datos->cargo(tipo, codigo, orden);
        const Tdato* d = gl_datos->get_campo(campo);
        return d ? d->datos.value(0) : QStringLiteral("<ninguno>");
    }
    QList<int> hojas(int codigo)
    {
        // A sheet has many stored fields, hence the distinct. Type 3 is the continuation sheets,
        // numbered from 1: five CRTs of one line each give {1, 2}, and a manifest with only a
        // cover gives an empty list.
        QList<int> r;
        for (const QString& f : filas(mic(), QStringLiteral("select distinct orden from TR600023 where codigo = %1 and tipo = 3 "
                                                            "order by orden")
                                                 .arg(codigo)))
            r << f.toInt();
        return r;
    }
    // Type 1 assembles the cover and its continuation sheets together; the final true rebuilds
    // values already stored, including corrected ones.
    void armo_mic(int cod) { gl_datos_impresion_mic->armo_campos_impresion(contexto_impresion(), 1, cod, true); }

private:
    // Fixed by the derived fixture's constructor, because SetUp reads it before the test body
    // runs.
    bool m_sintetica;
};

}  // namespace dravolt::pruebas

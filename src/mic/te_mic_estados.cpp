/*
 * Keeps a manifest's state marks: its stored error list in TR600012, the marks on its own row in
 * TR600007 and the image numbers of its CRT entries in TR600008. The seteo methods write straight
 * to the tables by key and leave the loaded object's fields as they were, so a caller holding the
 * object must keep both in step. marcar_como_alta and desnumero_crts work the other way, changing
 * the loaded object's entries. The error list is read and written through cons_err, apart from the
 * other statements' cons.
 */
#include "base/bitacora.h"
#include "base/fechas.h"
#include "base/funciones.h"
#include "base/mensajes.h"
#include "base/reloj.h"
#include "database/dialecto.h"
#include "database/transaccion.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"
#include "reference/te_ciudades.h"
#include "reference/utiles_referencia.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_empresa.h"
#include "parties/te_semis.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "mic/te_mic_filas.h"
#include "mic/te_mic_interno.h"

#include <QHash>
#include <QPair>
#include <QSet>

#include <algorithm>

namespace dravolt {

using namespace mic_interno;

// ---- flags, errors, images -----------------------------------------------------------------

bool mic::tiene_errores(int codigo)
{
    // Asked at every opening of the editor.
    lineas_sql(cons, {QStringLiteral("select codigo from TR600012 where codigo=?")});
    abro_con_valores(cons, {codigo});
    // Being at the end right after opening means there is no row; one row is enough for a yes, so
    // nothing is fetched further.
    const bool hay = !cons.Eof();
    cons.Close();
    return hay;
}

bool mic::borro_errores(int codigo)
{
    ejecuto({QStringLiteral("delete from TR600012"), QStringLiteral("where codigo=") + n(codigo)});
    // The count belongs to the delete just run. False means the manifest had no stored errors,
    // which is not a failure.
    return cons.FilasAfectadas() > 0;
}

// Replaces the list's contents with the manifest's stored errors in message order. The catalogue
// turns each error number into its name and its "S" or "N" mark, while the free text comes from
// the row.
void mic::cargo_errores(int codigo, ListaItems& lista)
{
    const auto& cat = catalogo_errores_mic();
    lista.comienzo_cambios();
    lista.limpio();
    try {
        abro_sql(cons_err, {QStringLiteral("select * from TR600012"), QStringLiteral("where codigo=") + n(codigo),
                            QStringLiteral("order by orden")});
        for (; !cons_err.Eof(); cons_err.Next()) {
            const int error = e(cons_err, "error");
            // Either catalogue look-up may be unset. The row is then still listed, with a fixed
            // name or with "N".
            const QString nombre = cat.doy_nombre ? cat.doy_nombre(error) : QStringLiteral("Codigo de error no determinado");
            const QString tranca = cat.doy_tranca ? cat.doy_tranca(error) : QStringLiteral("N");
            lista.agrego_fila({doy_texto_tipo_error_mic(t(cons_err, "tipo")), nombre, t(cons_err, "texto")}, error, false);
            // Must follow agrego_fila, because the image is given to the last row added. "S" shows
            // image 0 and everything else image 1.
            imagen_fila(lista, tranca == QLatin1String("S") ? 0 : 1);
        }
        cons_err.Close();
    } catch (...) {
        // Closes the change opened by comienzo_cambios on the failing path too, then lets the
        // caller see the error.
        lista.termino_cambios();
        throw;
    }
    lista.termino_cambios();
}

void mic::salvo_error(int cod, int error, const QString& tipo_, const QString& texto)
{
    // The type is checked against its column's length, whereas a long text is shortened further
    // down.
    verifico_largo(tipo_, kTipoError, QStringLiteral("El tipo de error"));
    // The column held 100 characters before an upgrade widened it to 240; the text is cut to
    // what this database holds. SQLite keeps the declared width of a column it cannot widen
    // and does not enforce it: there the widened width holds.
    int ancho = largo_columna(*m_db, QStringLiteral("TR600012"), QStringLiteral("texto"));
    if (ancho <= 0)
        ancho = 100;
    // With a reported width of 100, a text of 300 characters keeps its first 100; where the driver
    // does not give the widths, max(100, 240) keeps 240.
    if (!dialecto(*m_db).anchos_del_driver())
        ancho = std::max(ancho, 240);
    // The message number is the manifest's highest plus one, allocated so that two
    // workstations storing answers at once never share one.
    const QString texto_guardado = cons_err.StrQuoted(texto.left(ancho));
    // Quoting comes after the cut, so the cut can never fall between the two halves of a doubled
    // quote.
    const QString tipo_guardado = cons_err.StrQuoted(tipo_);
    inserto_proximo_numero(*m_db, QStringLiteral("TR600012"),
                           QStringLiteral("select max(orden) from TR600012\nwhere codigo=") + n(cod), [&](int orden) {
                               return QStringLiteral("insert into TR600012 (codigo,orden,error,tipo,texto) values (\n")
                                      + n(cod) + QStringLiteral(",\n") + n(orden) + QStringLiteral(",\n") + n(error)
                                      + QStringLiteral(",\n") + tipo_guardado + QStringLiteral(",\n") + texto_guardado
                                      + QLatin1Char(')');
                           });
}

void mic::seteo_numerado(int codigo, bool numerado_)
{
    ejecuto({QStringLiteral("update TR600007"), numerado_ ? QStringLiteral("set numerado=1") : QStringLiteral("set numerado=0"),
             QStringLiteral("where codigo=") + n(codigo)});
}

// Takes each loaded CRT entry back to its state before numbering: no customs number, operation
// "A", and its lines unnumbered as well.
void mic::desnumero_crts()
{
    for (int i = 0; i < crts.Count(); ++i) {
        Mic_CRT& m = *crts.get_item(i);
        crt& c = crt_de_trabajo();
        c.cargo(m.cod_crt);
        // Runs before c.imagen is copied below, so the entry takes the image number the CRT object
        // holds after the removal.
        c.elimino_imagenes(m.cod_crt);
        m.numero_dna = 0;
        m.operacion = QStringLiteral("A");
        m.imagen = c.imagen;
        m.imagen_num = 0;
        m.sec_imagen = 0;
        m.sec_imagen_num = 1;
        // Only the latest image goes back to "A"; the pointer is null when the entry has no
        // images.
        if (auto* ultima = m.imagenes.get_imagen_ultima())
            ultima->operacion = QStringLiteral("A");
        m.lineas.desnumero_lineas();
    }
}

void mic::seteo_operacion(int codigo, const QString& operacion)
{
    verifico_largo(operacion, kTipoReg, QStringLiteral("El tipo de registro"));
    ejecuto({QStringLiteral("update TR600007 set tipo_reg=") + cons.StrQuoted(operacion),
             QStringLiteral("where codigo=") + n(codigo)});
}

void mic::seteo_modificado(int codigo, bool modif)
{
    ejecuto({QStringLiteral("update TR600007 set "), modif ? QStringLiteral("modificado=1") : QStringLiteral("modificado=0"),
             QStringLiteral("where codigo=") + n(codigo)});
}

// Writes the same column as seteo_modificado, but with a whole number, so readers of modificado
// cannot assume it holds just 0 or 1.
void mic::seteo_valorModificado(int codigo, int valor)
{
    ejecuto({QStringLiteral("update TR600007"), QStringLiteral("set modificado=") + n(valor),
             QStringLiteral("where codigo=") + n(codigo)});
}

void mic::marcar_como_alta()
{
    tipo_reg = QStringLiteral("A");
    crts.marco_alta();
}

// The order of the tests sets the precedence: with mic_aut at 1 and tipo_reg "B" the text is the
// authorization, not the cancellation. A record type outside A, M, B and O leaves the description
// to the CRT entries.
QString mic::doy_descripcion_operacion() const
{
    if (mic_aut == 1)
        return QStringLiteral("Autorizacion de Mic");
    if (tipo_reg == QLatin1String("A"))
        return QStringLiteral("Alta de Manifiesto");
    if (tipo_reg == QLatin1String("M"))
        return QStringLiteral("Modificacion de Manifiesto");
    if (tipo_reg == QLatin1String("B"))
        return QStringLiteral("Baja de Manifiesto");
    if (tipo_reg == QLatin1String("O"))
        return QStringLiteral("Oficializacion de Manifiesto");
    return crts.operacion_de_crts();
}

namespace {

// Builds the update shared by the three image setters; `sets` must bring its own commas between
// assignments. A cod_mic of 12 with cod_crt 57 touches that CRT in manifest 12 only, while a
// cod_mic of 0 drops the second condition and touches CRT 57 in every manifest.
QStringList imagenes_crt(const QStringList& sets, int cod_mic, int cod_crt)
{
    QStringList s = {QStringLiteral("update TR600008")};
    s << sets;
    s << QStringLiteral("where cod_crt=") + n(cod_crt);
    if (cod_mic > 0)
        s << QStringLiteral("and codigo=") + n(cod_mic);
    return s;
}

}  // namespace

void mic::seteo_imagen(int cod_mic, int cod_crt, int imagen, int secuencial)
{
    ejecuto(imagenes_crt({QStringLiteral("set imagen=") + n(imagen) + QLatin1Char(','),
                          QStringLiteral("sec_imagen=") + n(secuencial)},
                         cod_mic, cod_crt));
}

void mic::seteo_imagen_numerada(int cod_mic, int cod_crt, int imagen, int secuencial)
{
    ejecuto(imagenes_crt({QStringLiteral("set imagen_num=") + n(imagen) + QLatin1Char(','),
                          QStringLiteral("sec_imagen_num=") + n(secuencial)},
                         cod_mic, cod_crt));
}

// Gives the current and the numbered image the same number and sequence in one statement, so the
// two pairs cannot end up half updated.
void mic::seteo_imagen_todas(int cod_mic, int cod_crt, int imagen, int secuencial)
{
    ejecuto(imagenes_crt({QStringLiteral("set imagen=") + n(imagen) + QLatin1Char(','),
                          QStringLiteral("sec_imagen=") + n(secuencial) + QLatin1Char(','),
                          QStringLiteral("imagen_num=") + n(imagen) + QLatin1Char(','),
                          QStringLiteral("sec_imagen_num=") + n(secuencial)},
                         cod_mic, cod_crt));
}

}  // namespace dravolt

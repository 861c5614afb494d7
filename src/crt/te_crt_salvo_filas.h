#pragma once
// The rows a CRT's save writes under its header (its lines with their balance marks, the pieces
// of their long descriptions and their images) and the deletes of the rows that stood under its
// key. Only the CRT's save (te_crt_salvo.cpp) uses it.

#include "crt/te_crt.h"
#include "database/vtxquery.h"

#include <QHash>
#include <QString>
#include <QVariantList>

#include <iterator>
#include <optional>
#include <vector>

namespace dravolt::crt_interno {

// The deletes of a CRT's rows, each with the message its failure says.
struct Borrado {
    const char* tabla;
    const char* columna;
    const char* mensaje;
};
inline constexpr Borrado kBorrados[] = {{"TR600003", "numero", "No se pueden eliminar las lineas"},
                                        {"TR600127", "cod_crt", "No se pudo borrar la descripcion de la mercaderia"},
                                        {"TR600126", "codcrt", "No se pudieron borrar las imagenes"}};
inline constexpr qsizetype kCuantosBorrados = qsizetype(std::size(kBorrados));

// What the manifests allocate of each line of a CRT, %1 standing for its key; with `ligada` the
// key bound ('?').
const QString& lectura_asignados(bool ligada = false);

// Whether each line of `lineas` has a number of its own: the balance marks can then be known
// before the rows are written.
bool numeros_propios(const Coleccion<crt_lin>& lineas);

// The rows a CRT keeps under its header: its lines (with their balance marks when known before
// they are written), the stored pieces of their long descriptions and their images. They go
// together in the connection's way (bound on SQLite's own handle, in multi-row statements
// elsewhere) or, when that fails, one statement per row, which names the row that cannot be
// saved.
class FilasDelCrt {
public:
    // `codigo` is the CRT's key; 0 for a new CRT whose rows go in its header's statement
    // (con_el_cabezal), which gives them the key.
    FilasDelCrt(TVtxQuery& cons, int codigo, const Coleccion<crt_lin>& lineas);
    // The CRT's rows are rewritten whole: its lines, and the descriptions and images of every
    // line number, so that none is left behind for a line the CRT no longer has, are deleted
    // together under one savepoint (on a server one message), which also reads what the
    // manifests allocate of each line when the balance marks can be known beforehand. A delete
    // that fails raises its own message.
    void borro_guardadas();
    // The same deletes and read done already, in the header's statement.
    void borradas_con_cabezal(const std::optional<QHash<int, double>>& afectados) { m_afectados = afectados; }
    // In a savepoint, so that a failed attempt leaves nothing before the rows go one by one.
    // False when they must go one by one.
    bool guardo_juntas();
    void guardo_una_a_una();
    // The balance marks went with the rows.
    bool marcas_escritas() const { return !m_marcas.empty(); }

    // Each line's packages balance once its rows are stored (by line number), known without
    // reading it back: each line has a number of its own, the manifests allocate nothing under
    // the key (as read with the deletes, or by the header's statement) and each line's packages
    // text reads back as the same millionths however an engine rounds its last digit. None
    // otherwise.
    std::optional<QHash<int, double>> saldos_sin_asignaciones() const;

    // PostgreSQL, a new CRT: the rows as inserts of its header's statement (the multi-row
    // statements guardo_juntas sends, each row taking the key there), with the balance marks they
    // get when the manifests allocate nothing under the new key, as under a key never used. None
    // when they cannot go so: the marks are not known beforehand, or a row goes only one by one.
    std::optional<std::vector<TVtxQuery::InsercionConLaClave>> con_el_cabezal();
    // Whether the marks con_el_cabezal wrote are the ones `afectados` (what the manifests allocate
    // of each line under the key, read by that statement) gives.
    bool marcas_siguen(const QHash<int, double>& afectados) const;

private:
    // The rows' bound values, table by table, for multi-row statements. Raises ErrorBase with no
    // text when a row goes only one by one.
    struct Lotes {
        std::vector<QVariantList> lineas;
        std::vector<QVariantList> descripciones;
        std::vector<QVariantList> imagenes;
    };
    Lotes lotes_enlazados() const;
    // SQLite: through three statements prepared once and kept by the connection.
    void enlazadas();
    void lineas_enlazadas(QVariantList& valores);
    void piezas_enlazadas(QVariantList& valores);
    void imagenes_enlazadas();
    // PostgreSQL: multi-row statements with their values bound.
    void en_lotes_enlazados();
    // Any other engine: multi-row statements with their values as literals.
    void en_lotes();
    // One statement per row.
    void linea_sola(int i);
    void piezas_solas(const crt_lin& l);
    void imagenes_solas(const crt_lin& l);
    // Each row's literal list, built in one allocation.
    QString valores_linea(const crt_lin& l, int marca = -1) const;
    QString valores_pieza(const QString& L, int orden, const QString& texto) const;
    QString valores_imagen(const QString& L, int j, const imagen_lin_crt& im) const;

    TVtxQuery& m_cons;
    const int m_codigo;
    const QString m_k;
    const Coleccion<crt_lin>& m_lineas;
    // Each line's packages as written, once: the balance marks are reckoned from this text.
    std::vector<QString> m_textos_bultos;
    // What the manifests allocate of each line number, when read with the deletes.
    std::optional<QHash<int, double>> m_afectados;
    // The balance marks written with the rows, one per line; empty when they are not known
    // beforehand.
    std::vector<int> m_marcas;
    QString m_paso = QStringLiteral("No se pudieron guardar las lineas");   // what the statement running stores
};

}  // namespace dravolt::crt_interno

#include "database/guardado_confirmado.h"

#include "database/transaccion.h"

namespace dravolt {

// The steps of the protocol that read and write a record's pending outcome.
class ProtocoloGuardado {
public:
    // Before a save: the key the record is to hold (see guardo_sellado, step 1).
    static int resuelvo(DBConn& db, GuardadoIncierto& g, int codigo)
    {
        if (!g.pendiente())
            return codigo;
        if (codigo != g.m_registro) {
            // The record holds another key: the pending outcome was of another record.
            g = {};
            return codigo;
        }
        switch (busco_sello(db, g.m_sello)) {
        case ResultadoSello::Guardado:
            codigo = g.m_escrito;
            break;
        case ResultadoSello::NoGuardado:
            break;
        case ResultadoSello::NoSeSabe:
            throw ErrorBD(mensaje_incierto_confirmacion(), QStringLiteral("08007"), QString(), QStringLiteral("COMMIT"));
        }
        g = {};
        return codigo;
    }

    // After a failed save of the record that held `registro` and wrote `escrito`: kept when `e`
    // is the unknown outcome of its commit on `db`.
    static void anoto(const DBConn& db, GuardadoIncierto& g, const ErrorBase& e, int registro, int escrito)
    {
        const auto* bd = dynamic_cast<const ErrorBD*>(&e);
        if (!bd || bd->sqlstate() != QLatin1String("08007") || sello_incierto(db).vacio())
            return;
        g.m_sello = sello_incierto(db);
        g.m_registro = registro;
        g.m_escrito = escrito;
    }
};

bool guardo_sellado(DBConn& db, std::optional<ClaveGuardada> clave, const std::function<bool()>& escribo,
                    PuntoGuardado punto)
{
    int sin_clave = 0;
    int& codigo = clave ? clave->codigo : sin_clave;
    const int registro = codigo;
    if (clave)
        codigo = ProtocoloGuardado::resuelvo(db, clave->incierto, codigo);
    const int antes = codigo;
    try {
        std::optional<Transaccion> tx;
        if (punto == PuntoGuardado::Propio || db.nivel_transaccion() == 0)
            tx.emplace(db);
        sello_guardado(db);
        if (!escribo()) {
            // Undone whole: a new record's key went with it.
            codigo = antes;
            return false;
        }
        if (tx)
            tx->commit();
        return true;
    } catch (const ErrorBase& e) {
        const int escrito = codigo;
        codigo = antes;
        // Only the outermost transaction's commit has an outcome of its own to keep.
        if (clave && db.nivel_transaccion() == 0)
            ProtocoloGuardado::anoto(db, clave->incierto, e, registro, escrito);
        throw;
    } catch (...) {
        codigo = antes;
        throw;
    }
}

}  // namespace dravolt

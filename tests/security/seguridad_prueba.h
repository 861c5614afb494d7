#pragma once
// A security started on a test database, with the user's answers scripted: the logins typed,
// the administrator's password, the password change and the activation choice.

#include "security/securityvtx.h"
#include "support/bases_prueba.h"
#include "support/grabador_mensajes.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace dravolt::pruebas {

// One Blowfish block encrypted by the openssl command (ECB, no padding, legacy provider).
QByteArray bloque_openssl(const QByteArray& clave, const QByteArray& bloque);
// The 8-bit cipher-feedback encryption built from openssl's block encryptions alone.
QByteArray cifro_cfb8_openssl(const QByteArray& clave, const QByteArray& claro);
// A legacy `passwd` value: Base64 of that encryption keyed by RIPEMD-128 of the key string.
QString cifro_legado_openssl(const QByteArray& clave_texto, const QByteArray& claro);

class DialogosGuion : public DialogosSeguridad {
public:
    // Each login dialog takes the next pair; none left means "Cancelar".
    std::deque<std::pair<QString, QString>> logins;
    std::vector<QString> titulos_login;
    std::vector<QString> usuarios_mostrados;     // the user name each login dialog started with
    std::deque<std::optional<QString>> claves_admin;
    int pedidos_admin = 0;
    std::optional<QString> nueva_clave;          // the password change closes with OK when set
    std::optional<bool> activacion;
    std::vector<QString> menu;                   // names of the entries added, in order
    std::vector<bool> menu_habilitado;
    QObject* activa = nullptr;
    int beeps = 0;
    std::vector<qint64> esperas;                 // the waits after failed logins, in milliseconds
    bool acepto_esperas = true;                  // false: each wait is given up
    std::function<void(qint64)> al_esperar;      // runs while a wait is shown (a test's clock moves on)

    bool pido_login(const QString& titulo, QString& usuario, QString& clave) override
    {
        titulos_login.push_back(titulo);
        usuarios_mostrados.push_back(usuario);
        if (logins.empty())
            return false;
        usuario = logins.front().first;
        clave = logins.front().second;
        logins.pop_front();
        return true;
    }
    bool espero_reintento(qint64 milisegundos) override
    {
        esperas.push_back(milisegundos);
        if (acepto_esperas && al_esperar)
            al_esperar(milisegundos);
        return acepto_esperas;
    }
    std::optional<QString> pido_clave_administrador() override
    {
        ++pedidos_admin;
        if (claves_admin.empty())
            return std::nullopt;
        auto c = claves_admin.front();
        claves_admin.pop_front();
        return c;
    }
    bool pido_cambio_clave(TSecurity&, QString& nueva) override
    {
        if (!nueva_clave)
            return false;
        nueva = *nueva_clave;
        return true;
    }
    std::optional<bool> pido_activacion(TSecurity&) override { return activacion; }
    bool agrego_entrada_menu(const QString& nombre, const QString&, bool habilitada, std::function<void()>) override
    {
        menu.push_back(nombre);
        menu_habilitado.push_back(habilitada);
        return true;
    }
    QObject* ventana_activa() override { return activa; }
    bool griso_items(QObject*, const QString&, bool) override { return false; }
    void beep() override { ++beeps; }
};

// A database test whose main connection is also the security database (the default).
class PruebaSeguridad : public PruebaBD {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new security component started once on the test database.
    TSecurity& arranco(bool requiere_login = false);
    bool termino = false;                        // the last start ended the program
    bool inicio_ok = false;                      // what Inicializar returned

    // secure_vtx on, the security database created with the administrator's password
    // "Adm1n!", brought to the current level; the security of the last start is logged in as
    // admin.
    void preparo_seguridad();
    // A user with this password hash, in these groups; returns its id.
    int creo_usuario(const QString& nombre, const QString& clave, std::initializer_list<int> grupos);
    int cuento(const QString& sentencia);
    QString texto(const QString& sentencia);
    void sql(const QString& sentencia);

    DialogosGuion guion;
    GrabadorMensajes mensajes;
    std::unique_ptr<TSecurity> seg;
};

}  // namespace dravolt::pruebas

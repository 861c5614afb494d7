// The program's entry: the start-up sequence grows here as the subsystems arrive.
#include "common/bitacora.h"
#include "common/forms/dialogos_mensajes.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dravolt"));
    dravolt::instalo_bitacora(true);
    dravolt::ManejadorDialogos dialogos;
    dravolt::instalo_manejador_mensajes(&dialogos);
    return 0;
}

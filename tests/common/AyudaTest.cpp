// Help: a browsable copy of the help file is preferred to the old one, the file is opened through
// the services, and a message says why when there is none or the desktop cannot open it.
#include <gtest/gtest.h>

#include <QFile>

#include "Instalacion.h"
#include "common/Ayuda.h"

using namespace tav::common;

namespace {

using Ayuda = tavtest::Instalacion;

TEST_F(Ayuda, OpensTheBestCopyOfTheHelpFileOrSaysWhy) {
  struct Caso {
    QStringList ficheros;  // in the program folder
    const char* abre;      // the one opened, or none
    bool abreElEscritorio;
    QString mensaje;  // "%1": the file's path
  };
  const Caso casos[] = {
      {{},
       nullptr,
       true,
       "No hay fichero de ayuda: no se encuentra TAV32p.HLP en la carpeta del programa."},
      {{"tav32p.hlp"}, "tav32p.hlp", true, {}},  // names are matched without regard to case
      {{"TAV32P.HLP", "TAV32p.pdf"}, "TAV32p.pdf", true, {}},
      {{"TAV32p.HLP", "TAV32p.pdf", "tav32p.htm"}, "tav32p.htm", true, {}},
      {{"TAV32p.HLP"}, "TAV32p.HLP", false, "No se puede abrir el fichero de ayuda %1."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ficheros.join(",").toStdString());
    for (const QString& f : QDir(p.PathPrograma).entryList({"tav32p.*"}, QDir::Files))
      QFile::remove(p.PathPrograma + f);
    for (const QString& f : c.ficheros) {
      QFile fichero(p.PathPrograma + f);
      ASSERT_TRUE(fichero.open(QIODevice::WriteOnly));
    }
    servicios.urls.clear();
    servicios.abreUrls = c.abreElEscritorio;
    sink->messages.clear();

    MostrarAyuda(nullptr, p, 80100);

    const QString abierto =
        c.abre ? QDir(p.PathPrograma).absoluteFilePath(QString::fromLatin1(c.abre)) : QString();
    EXPECT_EQ(servicios.urls, c.abre ? QList<QUrl>{QUrl::fromLocalFile(abierto)} : QList<QUrl>{});
    EXPECT_EQ(messages(), c.mensaje.isEmpty()
                              ? QStringList{}
                              : QStringList{c.mensaje.arg(QDir::toNativeSeparators(abierto))});
  }
}

}  // namespace

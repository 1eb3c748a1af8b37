// A user whose row still holds the old scrambled password signs in while another workstation
// keeps that row locked: the sign-in goes on, the row is left as it was, and it is converted at
// a later login once the lock is gone.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "ClaveTestSupport.h"

using namespace clavetest;

namespace {

TEST(PedirClave, ARowLockedElsewhereIsConvertedAtALaterLogin) {
  Carpeta carpeta;
  carpeta.usuario("SUPERVISOR", "jefe");
  carpeta.usuarioAntiguo("ANA", "ana123", {{"ACCESOS", "F,"}});
  const QString accesos = carpeta.ruta(QStringLiteral("ACCESOS"));

  // The other workstation: holds ANA's record lock until it is killed.
  int tubo[2];
  ASSERT_EQ(::pipe(tubo), 0);
  const pid_t otro = ::fork();
  if (otro == 0) {
    char c = 'N';
    try {
      auto t = tav::dbf::Table::open(accesos, {tav::dbf::OpenMode::Shared});
      for (std::uint32_t n = 1; n <= t->recordCount(); ++n)
        if (t->read(n).value("NOMBRE").toString().trimmed() == "ANA") {
          t->lockRecord(n);
          c = 'S';
        }
      (void)!::write(tubo[1], &c, 1);
      ::pause();
    } catch (...) {
    }
    ::_exit(1);
  }
  char c = 0;
  ASSERT_EQ(::read(tubo[0], &c, 1), 1);
  ASSERT_EQ(c, 'S');

  {
    Usuario usuario({entra("ANA", "ana123")});
    EXPECT_EQ(PedirClave(carpeta.p, nullptr), ClaveUsuario);
    EXPECT_EQ(usuario.vistos, QStringList{"TClaveDialog"});
  }
  EXPECT_EQ(carpeta.p.Usuario, "ANA");
  EXPECT_EQ(carpeta.p.Accesos, "F,");
  EXPECT_TRUE(carpeta.mensajes().isEmpty()) << carpeta.mensajes().join(" | ").toStdString();
  auto ana = carpeta.filasDe("ANA");
  ASSERT_EQ(ana.size(), 1);
  EXPECT_EQ(ana[0]["CLAVE"].toString(), CodificaClave("ana123"));  // untouched while locked
  EXPECT_TRUE(ana[0]["CLAVEHASH"].isNull());

  ::kill(otro, SIGKILL);
  ::waitpid(otro, nullptr, 0);
  ::close(tubo[0]);
  ::close(tubo[1]);

  {
    Usuario usuario({entra("ANA", "ana123")});
    EXPECT_EQ(PedirClave(carpeta.p, nullptr), ClaveUsuario);
  }
  ana = carpeta.filasDe("ANA");
  ASSERT_EQ(ana.size(), 1);
  EXPECT_TRUE(ana[0]["CLAVE"].isNull());
  EXPECT_TRUE(VerificaHashClave(ana[0]["CLAVEHASH"].toString(), "ana123"));
  EXPECT_EQ(ana[0]["ACCESOS"].toString(), "F,");
}

}  // namespace

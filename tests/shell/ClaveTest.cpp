#include <gtest/gtest.h>

#include <QLabel>
#include <QRandomGenerator>
#include <QSet>

#include "ClaveTestSupport.h"
#include "shell/Clave.h"
#include "shell/TClaveDialog.h"

using namespace tav::common;
using namespace tav::shell;

using namespace clavetest;

namespace {

const QString kAcc = QStringLiteral("ACCESOS");

TEST(Clave, ScrambleIsTheExactInverseAndKeepsPasswordsApart) {
  const char* casos[] = {"a", "abc", "ABCDEFGHIJ", "  x", "~~~~~~~~~~", "zz zz", "0123456789"};
  for (const char* c : casos) {
    const QString clave = QString::fromUtf8(c);
    const QString codificada = CodificaClave(clave);
    EXPECT_EQ(DecodificaClave(codificada), clave) << c;
    EXPECT_NE(codificada, clave) << c;
    EXPECT_LE(codificada.size(), kLongitudClave);
  }
  EXPECT_EQ(CodificaClave(QString::fromUtf8("ñÑáé€ü")).size(), 6);
  EXPECT_EQ(DecodificaClave(CodificaClave(QString::fromUtf8("ñÑáé€ü"))),
            QString::fromUtf8("ñÑáé€ü"));
  // Only the first ten characters count, and trailing blanks do not.
  EXPECT_EQ(CodificaClave("abcdefghijXYZ"), CodificaClave("abcdefghij"));
  EXPECT_EQ(CodificaClave("abc   "), CodificaClave("abc"));

  // Distinct passwords give distinct stored forms: every password of up to two characters over
  // a small alphabet, and random ones of up to ten over the whole printable range.
  QSet<QString> claves, codificadas;
  const QString alfabeto = QString::fromUtf8(" a~!ñÿ¡0Z");
  for (QChar x : alfabeto)
    for (QChar y : alfabeto)
      for (const QString& s : {QString(x), QString(x) + y}) claves.insert(NormalizaClave(s));
  auto* azar = QRandomGenerator::global();
  for (int i = 0; i < 3000; ++i) {
    QString s;
    const int n = 1 + int(azar->bounded(kLongitudClave));
    for (int k = 0; k < n; ++k) s += QChar(0x20 + int(azar->bounded(0xFF - 0x20)));
    claves.insert(NormalizaClave(s));
  }
  for (const QString& s : claves) {
    codificadas.insert(CodificaClave(s));
    ASSERT_EQ(DecodificaClave(CodificaClave(s)), s);
  }
  EXPECT_EQ(codificadas.size(), claves.size());
}

TEST(Clave, HashVerifiesOnlyItsPassword) {
  const QString hash = CalculaHashClave("secreto");
  EXPECT_TRUE(hash.startsWith("$argon2id$"));
  EXPECT_LE(hash.size(), 128);
  EXPECT_NE(CalculaHashClave("secreto"), hash);  // salted
  EXPECT_TRUE(VerificaHashClave(hash, "secreto"));
  EXPECT_TRUE(VerificaHashClave(hash, "secreto  "));
  EXPECT_FALSE(VerificaHashClave(hash, "Secreto"));
  EXPECT_FALSE(VerificaHashClave(QString(), "secreto"));
  // An empty password matches no row, not even a row without any password.
  EXPECT_FALSE(ClaveDeFila(QString(), QString(), QString()));
  EXPECT_FALSE(ClaveDeFila(CalculaHashClave(""), QString(), QString()));
}

// Three tries, the result codes, and what counts as a try.
TEST(PedirClave, TriesAndResultCodes) {
  struct Caso {
    const char* nombre;
    QList<Usuario::Respuesta> respuestas;
    int resultado;
    int errores;  // "Clave errónea." boxes
    const char* usuario;
  } casos[] = {
      {"supervisor", {teclea("jefe")}, ClaveSupervisor, 0, "SUPERVISOR"},
      {"ordinary user", {teclea("ana123")}, ClaveUsuario, 0, "ANA"},
      {"'supervisor' in lower case is ordinary", {teclea("minus")}, ClaveUsuario, 0, "supervisor"},
      {"first ten characters", {teclea("abcdefghijKLMNOP")}, ClaveUsuario, 0, "BEA"},
      {"third try", {teclea("x"), teclea("jefe!"), teclea("ana123")}, ClaveUsuario, 2, "ANA"},
      {"three misses", {teclea("x"), teclea("abcdefghi"), teclea("")}, ClaveFallida, 3, ""},
      {"closing is a try with what was typed",
       {cierraTras("nada"), cierraTras(""), cierraTras("jefe")},
       ClaveSupervisor,
       2,
       "SUPERVISOR"},
  };
  for (auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    Carpeta carpeta;
    carpeta.usuario("SUPERVISOR", "jefe");
    carpeta.usuarioAntiguo("ANA", "ana123");
    carpeta.usuario("supervisor", "minus");
    carpeta.usuario("BEA", "abcdefghij");
    Usuario usuario(c.respuestas);
    EXPECT_EQ(PedirClave(carpeta.p, nullptr), c.resultado);
    EXPECT_EQ(usuario.vistos.size(), c.respuestas.size());
    EXPECT_EQ(usuario.sinRespuesta, 0);
    EXPECT_EQ(carpeta.mensajes(), QStringList(c.errores, QString::fromUtf8("Clave errónea.")));
    EXPECT_EQ(carpeta.p.Usuario, QString::fromUtf8(c.usuario));
  }
}

TEST(PedirClave, FillsTheUsersContextAndTeacherList) {
  Carpeta carpeta;
  carpeta.usuario("SUPERVISOR", "jefe");
  carpeta.usuario("PROF", "p1",
                  {{"ACCESOS", "F,"},
                   {"ACCESLECT", "M,"},
                   {"GRUPOS", "G(M,ESO,1,A)"},
                   {"DEPARTS", "ING"},
                   {"PROFES", " 112 "}});
  carpeta.usuario("DOS", "p2", {{"PROFES", "12,112"}});
  carpeta.usuario("NADIE", "p3");
  auto asignacion = [&](const char* clave, const char* turno, const char* nivel, const char* curso,
                        const char* grupo, const char* asig) {
    carpeta.fila("PROFASIG", {{"CLAVE", clave},
                              {"TURNO", turno},
                              {"NIVEL", nivel},
                              {"CURSO", curso},
                              {"GRUPO", grupo},
                              {"ASIGNATURA", asig}});
  };
  asignacion("112", "M", "ESO", "1", "A", "MAT");
  asignacion("12", "M", "ESO", "1", "B", "ING");
  asignacion("112", "M", "ESO", "", "", "TUT");  // no course or group: not an assignment
  asignacion("112", "T", "BACH", "2", "C", "FIS");
  asignacion("1", "M", "ESO", "3", "A", "LEN");

  struct Caso {
    const char* clave;
    QStringList lista;
  } casos[] = {
      {"p1", {"MESO1AMAT", "TBACH2CFIS"}},  // teacher 12 is not taken because 112 is listed
      {"p2", {"MESO1AMAT", "TBACH2CFIS", "MESO1BING"}},  // in the order of the teacher codes
      {"p3", {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.clave);
    Usuario usuario({teclea(c.clave)});
    ASSERT_EQ(PedirClave(carpeta.p, nullptr), ClaveUsuario);
    EXPECT_EQ(carpeta.p.ListaProfAsig, c.lista);
  }
  Usuario usuario({teclea("p1")});
  ASSERT_EQ(PedirClave(carpeta.p, nullptr), ClaveUsuario);
  EXPECT_EQ(carpeta.p.Usuario, "PROF");
  EXPECT_EQ(carpeta.p.Accesos, "F,");
  EXPECT_EQ(carpeta.p.AccesLect, "M,");
  EXPECT_EQ(carpeta.p.Grupos, "G(M,ESO,1,A)");
  EXPECT_EQ(carpeta.p.Departs, "ING,");
}

TEST(PedirClave, ConvertsAnOldScrambledRowAtItsFirstLogin) {
  Carpeta carpeta;
  carpeta.usuario("SUPERVISOR", "jefe");
  carpeta.usuarioAntiguo("ANA", "ana123", {{"ACCESOS", "F,"}});
  carpeta.usuarioAntiguo("LUIS", "luis");
  {
    Usuario usuario({teclea("ana123")});
    ASSERT_EQ(PedirClave(carpeta.p, nullptr), ClaveUsuario);
  }
  const auto ana = carpeta.filasDe("ANA");
  ASSERT_EQ(ana.size(), 1);
  EXPECT_TRUE(ana[0]["CLAVE"].isNull());  // neither the clear nor the scrambled form is left
  EXPECT_TRUE(VerificaHashClave(ana[0]["CLAVEHASH"].toString(), "ana123"));
  EXPECT_EQ(ana[0]["ACCESOS"].toString(), "F,");
  for (const auto& v : ana[0]) EXPECT_FALSE(v.toString().contains("ana123"));
  // The other old row is untouched until its own login.
  EXPECT_EQ(carpeta.filasDe("LUIS")[0]["CLAVE"].toString(), CodificaClave("luis"));
  EXPECT_TRUE(carpeta.filasDe("LUIS")[0]["CLAVEHASH"].isNull());

  // The hash now does the matching; the old scrambled text is no password.
  Usuario usuario({teclea(CodificaClave("ana123")), teclea("ana123"), teclea("luis")});
  EXPECT_EQ(PedirClave(carpeta.p, nullptr), ClaveUsuario);
  EXPECT_EQ(carpeta.p.Usuario, "ANA");
  EXPECT_EQ(PedirClave(carpeta.p, nullptr), ClaveUsuario);
  EXPECT_EQ(carpeta.p.Usuario, "LUIS");
  EXPECT_TRUE(carpeta.filasDe("LUIS")[0]["CLAVE"].isNull());
}

TEST(PedirClave, AsksForTheSupervisorsPasswordWhenThereIsNoSupervisor) {
  {
    Carpeta carpeta;  // no users at all
    Usuario usuario(
        {nuevaClave("uno", "dos"), nuevaClave("", ""), nuevaClave("jefe", "jefe"), teclea("jefe")});
    EXPECT_EQ(PedirClave(carpeta.p, nullptr), ClaveSupervisor);
    EXPECT_EQ(usuario.vistos, QStringList({"TNuevaClaveDialog", "TNuevaClaveDialog",
                                           "TNuevaClaveDialog", "TClaveDialog"}));
    EXPECT_EQ(carpeta.mensajes(),
              QStringList({QString::fromUtf8("Las dos claves escritas no coinciden."),
                           QString::fromUtf8("La clave no puede quedar en blanco.")}));
    const auto filas = carpeta.filasDe("SUPERVISOR");
    ASSERT_EQ(filas.size(), 1);
    EXPECT_TRUE(filas[0]["CLAVE"].isNull());
    EXPECT_TRUE(VerificaHashClave(filas[0]["CLAVEHASH"].toString(), "jefe"));
  }
  {
    Carpeta carpeta;  // users, but none of them the supervisor
    carpeta.usuarioAntiguo("ANA", "ana123");
    Usuario usuario({nuevaClave("ana123", "ana123"), nuevaClave("jefe", "jefe"), teclea("ana123")});
    EXPECT_EQ(PedirClave(carpeta.p, nullptr), ClaveUsuario);
    EXPECT_EQ(carpeta.mensajes(), QStringList({"YA EXISTE OTRO USUARIO CON IGUAL CLAVE"}));
    EXPECT_EQ(carpeta.filasDe("SUPERVISOR").size(), 1);
  }
  {
    Carpeta carpeta;  // giving up ends the login
    Usuario usuario({cancela()});
    EXPECT_EQ(PedirClave(carpeta.p, nullptr), ClaveFallida);
    EXPECT_EQ(usuario.vistos, QStringList({"TNuevaClaveDialog"}));
    EXPECT_TRUE(carpeta.filasDe("SUPERVISOR").isEmpty());
  }
}

TEST(ComprobarClaveSupervisor, AnswersWithoutTouchingTheSignedInUser) {
  Carpeta carpeta;
  carpeta.usuario("SUPERVISOR", "jefe", {{"ACCESOS", "X,"}, {"PROFES", "1"}});
  carpeta.usuario("ANA", "ana123", {{"ACCESOS", "F,"}});
  carpeta.fila("PROFASIG", {{"CLAVE", "1"},
                            {"TURNO", "M"},
                            {"NIVEL", "ESO"},
                            {"CURSO", "1"},
                            {"GRUPO", "A"},
                            {"ASIGNATURA", "MAT"}});
  {
    Usuario usuario({teclea("ana123")});
    ASSERT_EQ(PedirClave(carpeta.p, nullptr), ClaveUsuario);
  }
  auto mismoContexto = [&] {
    EXPECT_EQ(carpeta.p.Usuario, "ANA");
    EXPECT_EQ(carpeta.p.Accesos, "F,");
    EXPECT_EQ(carpeta.p.Departs, ",");
    EXPECT_TRUE(carpeta.p.ListaProfAsig.isEmpty());
  };
  const QString noEs = QStringLiteral("No es la clave del SUPERVISOR.");
  {
    Usuario usuario({teclea("mal"), teclea("jefe")});
    EXPECT_TRUE(ComprobarClaveSupervisor(carpeta.p, nullptr));
    EXPECT_EQ(carpeta.mensajes(), QStringList({QString::fromUtf8("Clave errónea.")}));
    mismoContexto();
  }
  carpeta.sink->messages.clear();
  {
    Usuario usuario({teclea("ana123")});  // a user's password, but not the supervisor's
    EXPECT_FALSE(ComprobarClaveSupervisor(carpeta.p, nullptr));
    EXPECT_EQ(carpeta.mensajes(), QStringList({noEs}));
    mismoContexto();
  }
  carpeta.sink->messages.clear();
  {
    Usuario usuario({teclea("a"), teclea("b"), teclea("c")});
    EXPECT_FALSE(ComprobarClaveSupervisor(carpeta.p, nullptr));
    EXPECT_EQ(carpeta.mensajes(),
              (QStringList{QString::fromUtf8("Clave errónea."), QString::fromUtf8("Clave errónea."),
                           QString::fromUtf8("Clave errónea."), noEs}));
    mismoContexto();
  }
}

TEST(AsegurarCampoClaveHash, AddsTheFieldToAnOlderTableKeepingItsRows) {
  Carpeta carpeta(/*sinClaveHash=*/true);
  carpeta.fila(kAcc,
               {{"NOMBRE", "SUPERVISOR"}, {"CLAVE", CodificaClave("jefe")}, {"ACCESOS", "X,"}});
  carpeta.fila(kAcc, {{"NOMBRE", "ANA"},
                      {"CLAVE", CodificaClave("ana123")},
                      {"GRUPOS", "G(M,ESO,1,A)"},
                      {"PROFES", "7,"}});
  AsegurarCampoClaveHash(carpeta.ruta(kAcc));
  {
    auto t = tav::dbf::Table::open(carpeta.ruta(kAcc), {tav::dbf::OpenMode::ReadOnly});
    ASSERT_EQ(t->fields().size(), 8);
    EXPECT_EQ(t->fields().last().name, "CLAVEHASH");
    EXPECT_EQ(t->fields().last().length, 128);
    EXPECT_EQ(t->tagNames(), QStringList({"CLAVE", "NOMBRE"}));
    EXPECT_EQ(t->recordCount(), 2u);
  }
  const auto ana = carpeta.filasDe("ANA");
  ASSERT_EQ(ana.size(), 1);
  EXPECT_EQ(ana[0]["GRUPOS"].toString(), "G(M,ESO,1,A)");
  EXPECT_EQ(ana[0]["PROFES"].toString(), "7,");
  EXPECT_EQ(ana[0]["CLAVE"].toString(), CodificaClave("ana123"));
  AsegurarCampoClaveHash(carpeta.ruta(kAcc));  // nothing to do the second time
  EXPECT_EQ(carpeta.filasDe("ANA").size(), 1);
}

TEST(AsegurarCampoClaveHash, TheLoginUpgradesAnOlderTableAndConvertsTheRow) {
  Carpeta carpeta(/*sinClaveHash=*/true);
  carpeta.fila(kAcc, {{"NOMBRE", "SUPERVISOR"}, {"CLAVE", CodificaClave("jefe")}});
  Usuario usuario({teclea("jefe")});
  EXPECT_EQ(PedirClave(carpeta.p, nullptr), ClaveSupervisor);
  const auto filas = carpeta.filasDe("SUPERVISOR");
  ASSERT_EQ(filas.size(), 1);
  EXPECT_TRUE(filas[0]["CLAVE"].isNull());
  EXPECT_TRUE(VerificaHashClave(filas[0]["CLAVEHASH"].toString(), "jefe"));
}

TEST(TClaveDialog, LooksAsItShould) {
  uitest::ensureApplication();
  TClaveDialog d;
  EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Contraseña Tav32"));
  EXPECT_TRUE(d.BotonOK->isDefault());
  EXPECT_EQ(d.ClaveEdit->echoMode(), QLineEdit::Password);
  d.show();
  d.ClaveEdit->setText("secreto");
  EXPECT_EQ(d.Etiqueta->text(), "Escriba su clave de acceso");
  uitest::saveScreenshot(&d, "TClaveDialog");
  TNuevaClaveDialog n(kSupervisor);
  n.show();
  n.ClaveEdit->setText("abc");
  EXPECT_EQ(n.EtiquetaClave->text(), "Escriba la nueva clave de acceso de SUPERVISOR");
  EXPECT_EQ(n.EtiquetaRepetir->text(), "Vuelva a escribirla para confirmarla");
  for (QLineEdit* e : {n.ClaveEdit, n.RepetirEdit}) {
    EXPECT_EQ(e->echoMode(), QLineEdit::Password);
    EXPECT_EQ(e->maxLength(), kLongitudClave);
  }
  EXPECT_TRUE(n.BotonOK->isDefault());
  EXPECT_EQ(n.BotonCancelar->text(), "Cancelar");
  uitest::saveScreenshot(&n, "TNuevaClaveDialog");
}

}  // namespace

#include <gtest/gtest.h>
#include <sodium.h>

#include <QLabel>
#include <QRandomGenerator>
#include <QSet>

#include "ClaveTestSupport.h"
#include "shell/Clave.h"
#include "shell/TClaveDialog.h"
#include "data/Errors.h"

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
  // Trailing blanks do not count.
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
  EXPECT_TRUE(HashPropio(hash));
  EXPECT_LE(hash.size(), 128);
  EXPECT_NE(CalculaHashClave("secreto"), hash);  // salted
  EXPECT_TRUE(VerificaHashClave(hash, "secreto"));
  EXPECT_TRUE(VerificaHashClave(hash, "secreto  "));
  EXPECT_FALSE(VerificaHashClave(hash, "Secreto"));
  EXPECT_FALSE(VerificaHashClave(QString(), "secreto"));
  EXPECT_FALSE(VerificaHashClave(QString(), QString()));
  // A password longer than the hash keeps is refused, never cut to fit.
  const QString diez = CalculaHashClave("abcdefghij");
  EXPECT_TRUE(VerificaHashClave(diez, "abcdefghij"));
  EXPECT_FALSE(VerificaHashClave(diez, "abcdefghijK"));
  EXPECT_THROW(CalculaHashClave("abcdefghijK"), tav::data::ValidationError);
  EXPECT_THROW(CalculaHashClave("   "), tav::data::ValidationError);
}

// Only this program's own Argon2id cost is a password: a row edited to carry another cost (a
// cheaper one that would verify, or a huge one that would stall every check) is refused without
// running it.
TEST(Clave, HashesWithAForeignCostAreNoPassword) {
  const QByteArray clave("ana123");
  char barato[crypto_pwhash_STRBYTES];
  ASSERT_EQ(crypto_pwhash_str_alg(barato, clave.constData(), clave.size(), 1, 8u << 20,
                                  crypto_pwhash_ALG_ARGON2ID13),
            0);
  EXPECT_EQ(crypto_pwhash_str_verify(barato, clave.constData(), clave.size()), 0);
  EXPECT_FALSE(HashPropio(QString::fromLatin1(barato)));
  EXPECT_FALSE(VerificaHashClave(QString::fromLatin1(barato), "ana123"));
  // The same hash asking for a hundred thousand passes: checking it would take hours.
  const QString caro = QString::fromLatin1(barato).replace(",t=1,", ",t=100000,");
  ASSERT_NE(caro, QString::fromLatin1(barato));
  EXPECT_FALSE(VerificaHashClave(caro, "ana123"));
  // Prefix look-alikes of the own cost do not pass either.
  const QString propio = CalculaHashClave("ana123");
  EXPECT_FALSE(HashPropio(QString(propio).replace(",p=1$", ",p=12$")));
  EXPECT_FALSE(HashPropio(QString(propio).replace("$argon2id$", "$argon2i$")));

  Carpeta carpeta;
  carpeta.usuario("SUPERVISOR", "jefe");
  carpeta.usuarioCosteAjeno("ANA", "ana123", 1, 8u << 20);
  carpeta.fila(kAcc, {{"NOMBRE", "LUIS"}, {"CLAVEHASH", caro}});
  Usuario usuario({entra("ANA", "ana123"), entra("LUIS", "ana123"), entra("SUPERVISOR", "jefe")});
  EXPECT_EQ(PedirClave(carpeta.p, nullptr), ClaveSupervisor);
  EXPECT_EQ(carpeta.mensajes(), QStringList(2, QString::fromUtf8("Clave errónea.")));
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
      {"supervisor", {entra("SUPERVISOR", "jefe")}, ClaveSupervisor, 0, "SUPERVISOR"},
      {"ordinary user", {entra("ANA", "ana123")}, ClaveUsuario, 0, "ANA"},
      {"'supervisor' in lower case is ordinary",
       {entra("supervisor", "minus")},
       ClaveUsuario,
       0,
       "supervisor"},
      {"ten characters", {entra("BEA", "abcdefghij")}, ClaveUsuario, 0, "BEA"},
      {"another user's password is no password",
       {entra("ANA", "jefe"), entra("SUPERVISOR", "ana123"), entra("BEA", "abcdefghij")},
       ClaveUsuario,
       2,
       "BEA"},
      {"three misses", {entra("ANA", "x"), entra("BEA", "abcdefghi"), entra("ANA", "")},
       ClaveFallida, 3, ""},
      {"closing is a try with what was typed",
       {cierraTras("ANA", "nada"), cierraTras("ANA", ""), cierraTras("SUPERVISOR", "jefe")},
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

// The user is chosen by name among those of ACCESOS; two users may share a password. The dialog
// starts on the supervisor, every time: nothing of the last sign-in is kept.
TEST(PedirClave, SignsInByNameStartingOnTheSupervisorEveryTime) {
  Carpeta carpeta;
  carpeta.usuario("SUPERVISOR", "jefe");
  carpeta.usuario("LUIS", "comun");
  carpeta.usuario("ANA", "comun", {{"ACCESOS", "F,"}});
  QStringList ofrecidos;
  QString elegido;
  {
    Usuario usuario({mira(ofrecidos, elegido, "ANA", "comun")});
    ASSERT_EQ(PedirClave(carpeta.p, nullptr), ClaveUsuario);
  }
  // The supervisor first, the others in NOMBRE order.
  EXPECT_EQ(ofrecidos, QStringList({"SUPERVISOR", "ANA", "LUIS"}));
  EXPECT_EQ(elegido, "SUPERVISOR");
  EXPECT_EQ(carpeta.p.Usuario, "ANA");
  EXPECT_EQ(carpeta.p.Accesos, "F,");
  {
    Usuario usuario({mira(ofrecidos, elegido, "LUIS", "comun")});
    ASSERT_EQ(PedirClave(carpeta.p, nullptr), ClaveUsuario);
  }
  EXPECT_EQ(carpeta.p.Usuario, "LUIS");
  EXPECT_EQ(carpeta.p.Accesos, "");
  {
    ofrecidos.clear();
    Usuario usuario({mira(ofrecidos, elegido, "", "jefe")});
    ASSERT_EQ(PedirClave(carpeta.p, nullptr), ClaveSupervisor);
  }
  EXPECT_EQ(elegido, "SUPERVISOR");
  EXPECT_EQ(carpeta.p.Usuario, "SUPERVISOR");
  // Without a supervisor among the users, the first in order.
  EXPECT_EQ(OfrecerUsuarios({"ANA", "LUIS"}), QStringList({"ANA", "LUIS"}));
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
    const char* nombre = QString(c.clave) == "p1" ? "PROF" : QString(c.clave) == "p2" ? "DOS" : "NADIE";
    Usuario usuario({entra(nombre, c.clave)});
    ASSERT_EQ(PedirClave(carpeta.p, nullptr), ClaveUsuario);
    EXPECT_EQ(carpeta.p.ListaProfAsig, c.lista);
  }
  Usuario usuario({entra("PROF", "p1")});
  ASSERT_EQ(PedirClave(carpeta.p, nullptr), ClaveUsuario);
  EXPECT_EQ(carpeta.p.Usuario, "PROF");
  EXPECT_EQ(carpeta.p.Accesos, "F,");
  EXPECT_EQ(carpeta.p.AccesLect, "M,");
  EXPECT_EQ(carpeta.p.Grupos, "G(M,ESO,1,A)");
  EXPECT_EQ(carpeta.p.Departs, "ING,");
}

// The old reversible form does not wait for each user's login: the upgrade of the table hashes
// every row that still holds it and blanks it at once.
TEST(ConvierteClavesAntiguas, HashesEveryOldRowAtOnce) {
  Carpeta carpeta;
  carpeta.usuario("SUPERVISOR", "jefe");
  carpeta.usuarioAntiguo("ANA", "ana123", {{"ACCESOS", "F,"}});
  carpeta.usuarioAntiguo("LUIS", "luis");
  const QString jefe = carpeta.filasDe("SUPERVISOR")[0]["CLAVEHASH"].toString();
  ActualizaClavesAccesos(carpeta.ruta(kAcc));
  for (const char* nombre : {"ANA", "LUIS"}) {
    SCOPED_TRACE(nombre);
    const auto filas = carpeta.filasDe(nombre);
    ASSERT_EQ(filas.size(), 1);
    EXPECT_TRUE(filas[0]["CLAVE"].isNull());  // neither the clear nor the scrambled form is left
    EXPECT_TRUE(HashPropio(filas[0]["CLAVEHASH"].toString()));
  }
  EXPECT_TRUE(VerificaHashClave(carpeta.filasDe("ANA")[0]["CLAVEHASH"].toString(), "ana123"));
  EXPECT_TRUE(VerificaHashClave(carpeta.filasDe("LUIS")[0]["CLAVEHASH"].toString(), "luis"));
  EXPECT_EQ(carpeta.filasDe("ANA")[0]["ACCESOS"].toString(), "F,");
  EXPECT_EQ(carpeta.filasDe("SUPERVISOR")[0]["CLAVEHASH"].toString(), jefe);  // untouched
  EXPECT_EQ(ConvierteClavesAntiguas(carpeta.ruta(kAcc)), 0);  // nothing left the second time

  // The login runs the same upgrade: one user's sign-in converts every row.
  Carpeta otra;
  otra.usuarioAntiguo("SUPERVISOR", "jefe");
  otra.usuarioAntiguo("LUIS", "luis");
  Usuario usuario({entra("SUPERVISOR", "jefe")});
  EXPECT_EQ(PedirClave(otra.p, nullptr), ClaveSupervisor);
  EXPECT_TRUE(otra.filasDe("LUIS")[0]["CLAVE"].isNull());
  EXPECT_TRUE(VerificaHashClave(otra.filasDe("LUIS")[0]["CLAVEHASH"].toString(), "luis"));
}

TEST(PedirClave, AsksForTheSupervisorsPasswordOnlyAtAFirstInstallation) {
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
    // Users, but none of them the supervisor: not a first installation, so nobody is offered
    // to become the supervisor; the users sign in as usual.
    Carpeta carpeta;
    carpeta.usuarioAntiguo("ANA", "ana123");
    Usuario usuario({entra("ANA", "ana123")});
    EXPECT_EQ(PedirClave(carpeta.p, nullptr), ClaveUsuario);
    EXPECT_EQ(usuario.vistos, QStringList({"TClaveDialog"}));
    EXPECT_TRUE(carpeta.filasDe("SUPERVISOR").isEmpty());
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
    Usuario usuario({entra("ANA", "ana123")});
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
    QStringList ofrecidos;
    QString elegido;
    Usuario usuario({teclea("mal"), mira(ofrecidos, elegido, "", "jefe")});
    EXPECT_TRUE(ComprobarClaveSupervisor(carpeta.p, nullptr));
    EXPECT_EQ(ofrecidos, QStringList({"SUPERVISOR"}));  // the name is not the user's to choose
    EXPECT_EQ(carpeta.mensajes(), QStringList({QString::fromUtf8("Clave errónea.")}));
    mismoContexto();
  }
  carpeta.sink->messages.clear();
  {
    // A user's password, but not the supervisor's: three misses like any other.
    Usuario usuario({teclea("ana123"), teclea("ana123"), teclea("ana123")});
    EXPECT_FALSE(ComprobarClaveSupervisor(carpeta.p, nullptr));
    EXPECT_EQ(carpeta.mensajes(), QStringList(3, QString::fromUtf8("Clave errónea.")) << noEs);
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
  Usuario usuario({entra("SUPERVISOR", "jefe")});
  EXPECT_EQ(PedirClave(carpeta.p, nullptr), ClaveSupervisor);
  const auto filas = carpeta.filasDe("SUPERVISOR");
  ASSERT_EQ(filas.size(), 1);
  EXPECT_TRUE(filas[0]["CLAVE"].isNull());
  EXPECT_TRUE(VerificaHashClave(filas[0]["CLAVEHASH"].toString(), "jefe"));
}

// The login comes before the upgrade of a folder's structures: a users table of an older version,
// without the fields of rights, lets its users in with no rights rather than failing.
TEST(PedirClave, AnOlderTableWithoutTheRightsFieldsGrantsNone) {
  Carpeta carpeta(/*sinClaveHash=*/true);
  auto accesos = findTable(loadTableSchemas(), kAcc, FolderKind::Data)->def;
  accesos.fields.resize(2);  // NOMBRE and CLAVE, what the first versions had
  tav::dbf::Table::create(carpeta.ruta(kAcc), accesos);
  carpeta.fila(kAcc, {{"NOMBRE", "ANA"}, {"CLAVE", CodificaClave("ana123")}});
  Usuario usuario({entra("ANA", "ana123")});
  ASSERT_EQ(PedirClave(carpeta.p, nullptr), ClaveUsuario);
  EXPECT_EQ(carpeta.p.Usuario, "ANA");
  EXPECT_EQ(carpeta.p.Accesos, "");
  EXPECT_EQ(carpeta.p.AccesLect, "");
  EXPECT_EQ(carpeta.p.Grupos, "");
  EXPECT_TRUE(carpeta.p.ListaProfAsig.isEmpty());
}

TEST(TClaveDialog, LooksAsItShould) {
  uitest::ensureApplication();
  TClaveDialog d({"ANA", "LUIS", "SUPERVISOR"}, "LUIS");
  EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Contraseña Tav32"));
  EXPECT_TRUE(d.BotonOK->isDefault());
  EXPECT_EQ(d.ClaveEdit->echoMode(), QLineEdit::Password);
  EXPECT_EQ(d.ClaveEdit->maxLength(), kLongitudClave);  // what the hash keeps
  EXPECT_EQ(d.UsuarioCombo->currentText(), "LUIS");
  EXPECT_EQ(d.EtiquetaUsuario->text(), "Usuario");
  EXPECT_EQ(d.Etiqueta->text(), QString::fromUtf8("Contraseña"));
  d.show();
  d.ClaveEdit->setText("secreto");
  uitest::saveScreenshot(&d, "TClaveDialog");
  TClaveDialog otro({"ANA"}, "NADIE");  // a remembered name that is gone: the first is offered
  EXPECT_EQ(otro.UsuarioCombo->currentText(), "ANA");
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

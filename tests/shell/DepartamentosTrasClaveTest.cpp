// The departments a user sees in "Inventario: Departamentos" after signing in: the department
// list is the one the login reads from the user's row, never one set by hand.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "ClaveTestSupport.h"
#include "EscuelaDemo.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "services/TInventarioDepartForm.h"
#include "shell/TPrincipal.h"

using tav::services::TInventarioDepartForm;

namespace {

// The departments the form offers, in code order.
QStringList departamentos(TInventarioDepartForm& f) {
  QStringList out;
  f.Dptos->forEachRow([&] {
    out << f.Dptos->field(QStringLiteral("CODIGO"))->asString().trimmed();
    return true;
  });
  return out;
}

// The articles of the stock rows the grid shows for the current department.
QStringList material(TInventarioDepartForm& f) {
  QStringList out;
  f.Existencias->forEachRow([&] {
    out << f.Existencias->field(QStringLiteral("CODARTICUL"))->asString().trimmed();
    return true;
  });
  return out;
}

// An empty list (the supervisor's, as a new installation has it) and a list naming none of the
// school's departments let the user see every department; a list naming two of them, only those
// two, by whole codes ("MAT" is not "MATE"). The grid shows the first department's material,
// never the stock rows charged to no department.
TEST(DepartamentosTrasClave, UnaListaQueNoPermiteNingunoLosMuestraTodos) {
  clavetest::Carpeta carpeta;
  for (const char* t : {"DPTOS", "LOCALES", "ARTICULO", "INVENTEX"})
    carpeta.create(QString::fromLatin1(t));
  for (const char* d : {"LEN", "MAT", "MATE"})
    carpeta.fila(QStringLiteral("DPTOS"), {{"CODIGO", d}, {"DPTO", QStringLiteral("DPTO ") + d}});
  carpeta.fila(QStringLiteral("LOCALES"), {{"CODLOCAL", "A"}, {"DESLOCAL", "AULA A"}});
  for (const char* a : {"MESA", "SILLA", "MAPA"})
    carpeta.fila(QStringLiteral("ARTICULO"), {{"CODIGO", a}, {"DESCRIPCIO", a}});
  const auto existencia = [&](const char* articulo, const char* dpto) {
    carpeta.fila(QStringLiteral("INVENTEX"), {{"CODARTICUL", articulo},
                                              {"CODLOCAL", "A"},
                                              {"DEPART", dpto},
                                              {"NUMARTICUL", 2}});
  };
  existencia("MESA", "LEN");
  existencia("SILLA", "");  // charged to no department
  existencia("MAPA", "MATE");
  carpeta.usuario(QStringLiteral("SUPERVISOR"), QStringLiteral("jefe"));
  carpeta.usuario(QStringLiteral("ANA"), QStringLiteral("ana"), {{"DEPARTS", "XYZ,MA"}});
  carpeta.usuario(QStringLiteral("LUIS"), QStringLiteral("luis"), {{"DEPARTS", "MATE,LEN"}});

  struct Caso {
    const char* usuario;
    const char* clave;
    QStringList vistos;
    QStringList materialDelPrimero;
  };
  const QStringList todos{"LEN", "MAT", "MATE"};
  for (const Caso& c : {Caso{"SUPERVISOR", "jefe", todos, {"MESA"}},
                        Caso{"ANA", "ana", todos, {"MESA"}},
                        Caso{"LUIS", "luis", {"LEN", "MATE"}, {"MESA"}}}) {
    SCOPED_TRACE(c.usuario);
    clavetest::Usuario usuario({clavetest::entra(c.usuario, c.clave)});
    ASSERT_NE(tav::shell::PedirClave(carpeta.p, nullptr), tav::shell::ClaveFallida);
    ASSERT_EQ(carpeta.p.Usuario, c.usuario);
    TInventarioDepartForm f(carpeta.p);
    EXPECT_EQ(departamentos(f), c.vistos);
    EXPECT_EQ(material(f), c.materialDelPrimero);
  }
}

// Both users of the demonstration school sign in with an empty department list, the supervisor
// included, through the program's whole start-up: each sees every department of the school.
TEST(DepartamentosTrasClave, LosUsuariosDeLaDemostracionVenTodosLosDepartamentos) {
  uitest::ensureApplication();
  tav::ui::MessageSink sink;
  QTemporaryDir vacia;
  const tav::core::InstallRoot demoRaiz(vacia.path());
  const auto demo = tavtest::instalarDemo(demoRaiz);
  QStringList todos;
  for (const auto& r : tavtest::rowsOf(demo.carpetaDatos + QStringLiteral("/DPTOS.DBF")))
    todos << r.value(QStringLiteral("CODIGO")).toString().trimmed();
  todos.sort();
  ASSERT_GE(todos.size(), 2);
  ASSERT_EQ(demo.usuarios.size(), 2);
  for (const auto& u : demo.usuarios) {
    SCOPED_TRACE(u.nombre.toStdString());
    tav::shell::TPrincipal w{demoRaiz};
    clavetest::Usuario usuario({clavetest::entra(u.nombre, u.clave)});
    ASSERT_TRUE(w.FormCreate(1024));
    ASSERT_EQ(w.Usuario, u.nombre);
    TInventarioDepartForm f(w);
    EXPECT_EQ(departamentos(f), todos);
    uitest::saveScreenshot(&f, QStringLiteral("inventario_departamentos_") + u.nombre);
  }
}

}  // namespace

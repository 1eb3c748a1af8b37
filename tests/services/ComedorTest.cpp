// The canteen's dishes and weekly menus: calories of a day, the refusal of an unnamed menu, the
// numbers of new dishes and menus, and the printed week.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <functional>
#include <set>
#include <memory>

#include "BuildFolders.h"
#include "InformeTestSupport.h"
#include "Instalacion.h"
#include "common/Listados.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "report/Renderer.h"
#include "services/MenusComedor.h"
#include "services/TMenusComedorForm.h"
#include "services/TPlatosForm.h"

using namespace tav::services;
using tav::data::TableDataset;

namespace {

class Comedor : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"PLATOS", "MENUS", "CENTRO"}) create(QString::fromLatin1(t));
    const std::pair<int, const char*> platos[] = {
        {1, "450"}, {2, "300"}, {3, "120"}, {4, "500"}};
    const char* nombres[] = {"LENTEJAS ESTOFADAS CON VERDURAS DE LA HUERTA", "MERLUZA EN SALSA",
                             "FRUTA DEL TIEMPO", "MERLUZA EN SALSA"};
    for (int i = 0; i < 4; ++i)
      row(QStringLiteral("PLATOS"), {{"ID_PLATO", platos[i].first},
                                     {"PLATO", QString::fromUtf8(nombres[i])},
                                     {"CALORIAS", QString::fromLatin1(platos[i].second).toInt()}});
  }
  void elige(TableDataset& m, int dia, int n, const QVariant& plato) {
    m.field(CampoPlato(dia, n))->setValue(plato);
  }
};

TEST_F(Comedor, LasCaloriasDeUnDiaSumanSusPlatosYSoloAlEditar) {
  TMenusComedorForm form(p);
  TableDataset& m = *form.Menus;
  m.append();
  m.field(QStringLiteral("MENU"))->setValue(QStringLiteral("SEMANA 1"));
  elige(m, 1, 1, 1);
  elige(m, 1, 2, 2);
  elige(m, 1, 3, 3);
  EXPECT_EQ(m.field(QStringLiteral("CALORIAS1"))->asInteger(), 870);
  elige(m, 1, 3, QVariant());
  EXPECT_EQ(m.field(QStringLiteral("CALORIAS1"))->asInteger(), 750);
  // Two dishes of the same name: the one chosen counts, not the first of that name.
  elige(m, 2, 1, 4);
  EXPECT_EQ(m.field(QStringLiteral("CALORIAS2"))->asInteger(), 500);
  // A dish deleted after it was chosen adds nothing; the other days stay as they were.
  elige(m, 3, 1, 99);
  elige(m, 3, 2, 3);
  EXPECT_EQ(m.field(QStringLiteral("CALORIAS3"))->asInteger(), 120);
  EXPECT_EQ(m.field(QStringLiteral("CALORIAS1"))->asInteger(), 750);
  m.post();
  ASSERT_EQ(rows(QStringLiteral("MENUS")).size(), 1);
  EXPECT_EQ(rows(QStringLiteral("MENUS"))[0]["CALORIAS1"].toInt(), 750);
}

// Whichever way the menu is saved, a menu without a name is refused and stays being edited.
TEST_F(Comedor, UnMenuSinNombreNoSeGuardaNiConGuardarNiConElNavegador) {
  TMenusComedorForm form(p);
  TableDataset& m = *form.Menus;
  const std::pair<const char*, std::function<void()>> maneras[] = {
      {"Guardar", [&] { form.GuardarClick(); }},
      {"navegador", [&] { m.post(); }},
  };
  for (const auto& [como, guardar] : maneras) {
    const auto antes = rows(QStringLiteral("MENUS")).size();
    m.append();
    m.field(QStringLiteral("MENU"))->setValue(QStringLiteral("   "));
    elige(m, 1, 1, 1);
    try {
      guardar();
      ADD_FAILURE() << como << ": guardado sin nombre";
    } catch (const tav::data::ValidationError& e) {
      EXPECT_EQ(e.message(), QString::fromUtf8("Debe introducirse un Nombre para el menú")) << como;
    }
    EXPECT_TRUE(m.isEditing()) << como;
    EXPECT_EQ(rows(QStringLiteral("MENUS")).size(), antes) << como;
    m.field(QStringLiteral("MENU"))->setValue(QStringLiteral("OTOÑO"));
    guardar();
    EXPECT_FALSE(m.isEditing()) << como;
  }
  EXPECT_EQ(rows(QStringLiteral("MENUS")).size(), 2);
}

// A new dish or menu is offered the highest number plus one; two workstations that start one at
// the same time are given different numbers as they save.
TEST_F(Comedor, LosNumerosNuevosSeDanAlGuardarSinRepetirse) {
  struct Caso {
    const char* tabla;
    const char* numero;
    const char* nombre;
    int siguiente;  // offered to a new row with the fixture's rows
  };
  const Caso casos[] = {{"PLATOS", "ID_PLATO", "PLATO", 5}, {"MENUS", "ID_MENU", "MENU", 1}};
  for (const Caso& c : casos) {
    const QString tabla = QString::fromLatin1(c.tabla);
    auto abre = [&]() -> std::unique_ptr<QDialog> {
      if (tabla == QStringLiteral("PLATOS")) return std::make_unique<TPlatosForm>(p);
      return std::make_unique<TMenusComedorForm>(p);
    };
    auto datos = [&](QDialog* f) -> TableDataset& {
      if (auto* pl = qobject_cast<TPlatosForm*>(f)) return *pl->Platos;
      return *static_cast<TMenusComedorForm*>(f)->Menus;
    };
    auto uno = abre(), otro = abre();
    TableDataset& a = datos(uno.get());
    TableDataset& b = datos(otro.get());
    a.append();
    b.append();
    EXPECT_EQ(a.field(QString::fromLatin1(c.numero))->asInteger(), c.siguiente) << c.tabla;
    EXPECT_EQ(b.field(QString::fromLatin1(c.numero))->asInteger(), c.siguiente) << c.tabla;
    a.field(QString::fromLatin1(c.nombre))->setValue(QStringLiteral("A"));
    b.field(QString::fromLatin1(c.nombre))->setValue(QStringLiteral("B"));
    a.post();
    b.post();
    QList<int> numeros;
    for (const auto& r : rows(tabla)) numeros << r[QString::fromLatin1(c.numero)].toInt();
    std::sort(numeros.begin(), numeros.end());
    EXPECT_EQ(numeros.size(), std::set<int>(numeros.begin(), numeros.end()).size()) << c.tabla;
    EXPECT_EQ(numeros.back(), c.siguiente + 1) << c.tabla;
  }
}

TEST_F(Comedor, ElMenuImpresoMuestraLaSemanaConSusPlatosYCalorias) {
  row(QStringLiteral("CENTRO"), {{"NOMBRE", QStringLiteral("IES Miguel de Cervantes")}});
  TMenusComedorForm form(p);
  TableDataset& m = *form.Menus;
  m.append();
  m.field(QStringLiteral("MENU"))->setValue(QStringLiteral("PRIMERA SEMANA DE OCTUBRE"));
  for (int dia = 1; dia <= 4; ++dia) {
    elige(m, dia, 1, 1);
    elige(m, dia, 2, dia % 2 ? 2 : 4);
    elige(m, dia, 3, 3);
  }
  elige(m, 4, 3, 99);  // a dish deleted after it was chosen prints as an empty name
  // Friday without dishes keeps the calories typed for it.
  m.field(QStringLiteral("CALORIAS5"))->setValue(640);
  m.post();
  form.ImprimirClick();
  EXPECT_EQ(servicios.informes, QStringList{QStringLiteral("Menu1.TLD")});

  const auto tem = rows(QStringLiteral("TemMenu1"), FolderKind::Workstation);
  ASSERT_EQ(tem.size(), 1);
  EXPECT_EQ(tem[0]["PLATO11"].toString(), QStringLiteral("LENTEJAS ESTOFADAS CON VE"));
  EXPECT_EQ(tem[0]["PLATO43"].toString(), QString());
  EXPECT_EQ(tem[0]["PLATO51"].toString(), QString());

  const auto doc =
      tav::common::GeneraInforme(p, tavtest::kProgramaConstruido + QStringLiteral("/Menu1.TLD"));
  QDir().mkpath(tavtest::binaryDir() + "/screenshots");
  tav::report::exportPdf(doc, tavtest::binaryDir() + "/screenshots/Menu1.TLD.pdf");
  const QString texto = informetest::textoPdf(doc);
  EXPECT_TRUE(informetest::enOrden(
      texto, {"IES Miguel de Cervantes", QString::fromUtf8("Comedor Escolar. Menú semanal"),
              "PRIMERA SEMANA DE OCTUBRE", "Lunes", "LENTEJAS ESTOFADAS CON VE", "870",
              "MERLUZA EN SALSA", "FRUTA DEL TIEMPO", "Martes", "1070", "Jueves", "950",
              "Viernes", "640"}))
      << texto.toStdString();
  EXPECT_FALSE(texto.contains(QStringLiteral("LENTEJAS ESTOFADAS CON VER")));
}

}  // namespace

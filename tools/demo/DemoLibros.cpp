#include "DemoLibros.h"

#include <QDate>
#include <memory>

#include "common/ContextoPrincipal.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "services/AsignacionLibros.h"
#include "services/LineasFacturacion.h"
#include "services/MovimientosLibros.h"
#include "services/Tarifas.h"

namespace tav::demo {

using data::TableDataset;

namespace {

std::unique_ptr<TableDataset> abrir(const QString& carpeta, const char* tabla) {
  return std::unique_ptr<TableDataset>(
      TableDataset::openOn(nullptr, nullptr, carpeta, QString::fromLatin1(tabla), QString()));
}

struct LibroDemo {
  const char *asig, *materia, *titulo, *autor, *editorial, *grupos;
  double importe;
};

const LibroDemo kLibros[] = {
    {"LCL", "LENGUA CASTELLANA", "LENGUA Y LITERATURA 1", "GARCÍA LÓPEZ, M.", "ANAYA", "", 42.50},
    {"MAT", "MATEMÁTICAS", "MATEMÁTICAS 1º ESO", "PÉREZ RUIZ, A.", "SM", "", 45.90},
    {"ING", "INGLÉS", "NEW HORIZONS 1", "SMITH, J.", "OXFORD", "", 38.00},
    {"GH", "GEOGRAFÍA E HISTORIA", "GEOGRAFÍA E HISTORIA 1", "MARTÍN SANZ, L.", "SANTILLANA",
     "AB", 44.75},
};

}  // namespace

int EscribirLibrosDemo(const core::InstallRoot& raiz, const QString& terminal,
                       const QString& carpeta, int ano, const QString& idCentro) {
  auto editoria = abrir(carpeta, "EDITORIA");
  for (const char* e : {"ANAYA", "OXFORD", "SANTILLANA", "SM"}) {
    editoria->append();
    editoria->field(QStringLiteral("EDITORIAL"))->setValue(QString::fromLatin1(e));
    editoria->post();
  }
  auto libros = abrir(carpeta, "LIBROS");
  auto tarifas = abrir(carpeta, "TARIFAS");
  auto libros2 = abrir(carpeta, "LIBROS_2");
  const QDate septiembre(ano, 9, 1);
  int numero = 0;
  for (const LibroDemo& l : kLibros) {
    ++numero;
    libros->append();
    auto pon = [&](const char* campo, const QVariant& v) {
      libros->field(QString::fromLatin1(campo))->setValue(v);
    };
    pon("NUMERO", numero);
    pon("NIVEL", QStringLiteral("ESO"));
    pon("CURSO", QStringLiteral("1"));
    pon("NIVCUR", QStringLiteral("ESO1"));
    pon("CODASIG", QString::fromLatin1(l.asig));
    pon("MATERIA", QString::fromUtf8(l.materia));
    pon("TITULONUE", QString::fromUtf8(l.titulo));
    pon("AUTORNUE", QString::fromUtf8(l.autor));
    pon("EDITORNUE", QString::fromLatin1(l.editorial));
    pon("FECHAINIC", QDate(ano - 2, 9, 1));
    pon("CURSOCAMB", ano + 1);
    pon("IMPORTE", l.importe);
    pon("IVA", 4);
    pon("GRUPOS", QString::fromLatin1(l.grupos));
    libros->post();

    // Its fare: billed once, in September.
    tarifas->append();
    tarifas->field(QStringLiteral("CONCEPTO"))->setValue(5);
    tarifas->field(QStringLiteral("CODIGO"))->setValue(QString::number(numero));
    tarifas->field(QStringLiteral("CC"))->setValue(services::ClaveTarifa(5, QString::number(numero)));
    tarifas->field(QStringLiteral("DESCRIPCIO"))->setValue(QString::fromUtf8(l.titulo));
    tarifas->field(QStringLiteral("FACTURABLE"))->setValue(true);
    tarifas->field(QStringLiteral("IMPORTE"))->setValue(l.importe);
    tarifas->field(QStringLiteral("IVA"))->setValue(4);
    tarifas->field(QStringLiteral("FACTURACIO"))
        ->setValue(services::AEuros(services::FacturacionDeTarifa(l.importe, 4)));
    tarifas->field(QStringLiteral("SEP"))->setValue(true);
    tarifas->post();

    services::AnotaMovimiento(*libros2, {numero, QString::fromLatin1(l.editorial), septiembre,
                                         QStringLiteral("RECEPCIÓN DEL PEDIDO"), 30, {}});
  }
  libros2.reset();
  tarifas.reset();
  libros.reset();

  common::ContextoPrincipal p(raiz);
  p.PathDatos = carpeta;
  p.PathTerminal = terminal;
  p.Ano = ano;
  p.IdCentro = idCentro;
  p.ApuntarBases();
  return services::EjecutaLibros(p, services::PlanLibros(p, QStringLiteral("ESO"),
                                                         QStringLiteral("1"), false));
}

}  // namespace tav::demo

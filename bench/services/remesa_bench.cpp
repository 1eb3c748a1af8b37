// The monthly bank remittance of a whole school: 1,500 pupils, one payer each paying by direct
// debit from a sound 20-digit account, three billing lines each (canteen, transport and one
// activity) billed every month of the school year. One run charges October for every payer:
// the plan worked out and kept, the direct-debit file written and the months marked paid. Each
// run works on a fresh copy of the installation (the copy is not timed), so that every run finds
// the same pending months. The floor is reading the same billing lines (every row of FACTURAC)
// through the billing-line library and adding up October's pending amounts. The script is what a
// plain program that writes the same bank file and sets the same paid marks takes: the tables
// opened whole (no locks), the lines read raw in one pass, no plan kept and no listing written.
// Each run's ratio to the floor and to the script is taken within its round, and the system calls
// on the tables per month marked (reads, writes, lock calls) are counted, which the machine's load
// does not change.
//
//   ./remesa_bench [runs]
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "../BenchFigures.h"
#include "common/TableSchema.h"
#include "data/TableDataset.h"
#include "core/Formats.h"
#include "dbf/Cursor.h"
#include "dbf/DbfIo.h"
#include "dbf/Table.h"
#include "services/Cuaderno19.h"
#include "services/CuentasBancarias.h"
#include "services/LineasFacturacion.h"
#include "services/Remesas.h"

using namespace tav::services;

namespace {

constexpr int kAlumnos = 1500;
constexpr int kMes = 10;  // October

void crear(const QString& carpeta, const char* tabla) {
  const QString nombre = QLatin1String(tabla);
  tav::dbf::Table::create(
      QDir(carpeta).filePath(nombre),
      tav::common::loadTableSchema(nombre, tav::common::FolderKind::Data).def);
}

struct Concepto {
  int Numero;
  const char *Codigo, *Descripcion;
  double Euros;
};

// The school: pupils, their payers and their billing lines, written straight to the tables.
void Escuela(const QString& datos) {
  for (const char* t : {"ALUMNOS", "PAGADOR", "FACTURAC"}) crear(datos, t);
  const tav::dbf::OpenOptions exclusiva{tav::dbf::OpenMode::Exclusive};
  auto alumnos = tav::dbf::Table::open(QDir(datos).filePath(QStringLiteral("ALUMNOS")), exclusiva);
  auto pagador = tav::dbf::Table::open(QDir(datos).filePath(QStringLiteral("PAGADOR")), exclusiva);
  auto facturac = tav::dbf::Table::open(QDir(datos).filePath(QStringLiteral("FACTURAC")), exclusiva);
  const char* apellidos[] = {"GARCIA", "LOPEZ", "MARTIN", "SANCHEZ", "PEREZ", "GOMEZ", "RUIZ"};
  const char* nombres[] = {"ANA", "LUIS", "MARIA", "PABLO", "LUCIA", "JAVIER", "SARA", "DIEGO"};
  const Concepto comedor{3, "M1", "COMEDOR MEDIODIA", 95.50};
  const Concepto ruta{2, "R1", "RUTA NORTE", 42.00};
  const Concepto actividades[] = {
      {6, "A1", "AJEDREZ", 20.00}, {6, "A2", "FUTBOL", 25.00}, {6, "A3", "INGLES", 32.75}};
  const int mesesCurso[] = {9, 10, 11, 12, 1, 2, 3, 4, 5, 6};

  for (int i = 1; i <= kAlumnos; ++i) {
    const QString exped = QString::number(i);
    const QString ap1 = QLatin1String(apellidos[i % 7]), ap2 = QLatin1String(apellidos[(i / 7) % 7]);
    const QString nombre = QLatin1String(nombres[i % 8]);
    auto a = alumnos->blank();
    a.setValue(QStringLiteral("EXPED"), exped);
    a.setValue(QStringLiteral("APELLIDO1"), ap1);
    a.setValue(QStringLiteral("APELLIDO2"), ap2);
    a.setValue(QStringLiteral("NOMBRE"), nombre);
    a.setValue(QStringLiteral("TURNO"), QStringLiteral("D"));
    a.setValue(QStringLiteral("NIVEL"), QStringLiteral("ESO"));
    a.setValue(QStringLiteral("CURSO"), QString::number(1 + i % 4));
    a.setValue(QStringLiteral("GRUPO"), QString(QChar(u'A' + i % 5)));
    alumnos->append(a);

    // A sound account: the control digits computed for an entity, office and number of its own.
    const QString entidad = QStringLiteral("2100"), oficina = QStringLiteral("%1").arg(i % 9000 + 1000);
    const QString cuenta = QStringLiteral("%1").arg(i * 7919LL, 10, 10, QLatin1Char('0'));
    const QString control = DigitosControl(entidad, oficina, cuenta);
    if (!ErrorCuenta({entidad, oficina, control, cuenta}).isEmpty()) {
      std::fprintf(stderr, "account of %d not sound\n", i);
      std::exit(1);
    }
    auto p = pagador->blank();
    p.setValue(QStringLiteral("EXPED"), exped);
    p.setValue(QStringLiteral("NUM"), 1);
    p.setValue(QStringLiteral("DNI"), QStringLiteral("%1X").arg(10000000 + i));
    p.setValue(QStringLiteral("NOMBRE"), ap1 + QLatin1Char(' ') + QLatin1String(nombres[(i + 3) % 8]));
    p.setValue(QStringLiteral("DOMBANCO"), true);
    p.setValue(QStringLiteral("ENTIDAD"), entidad);
    p.setValue(QStringLiteral("OFICINA"), oficina);
    p.setValue(QStringLiteral("CONTROL"), control);
    p.setValue(QStringLiteral("CUENTA"), cuenta);
    p.setValue(QStringLiteral("DIRECCION"), QStringLiteral("C/ MAYOR %1").arg(i % 200 + 1));
    p.setValue(QStringLiteral("LOCALIDAD"), QStringLiteral("MADRID"));
    p.setValue(QStringLiteral("CP"), QStringLiteral("28001"));
    pagador->append(p);

    for (const Concepto& c : {comedor, ruta, actividades[i % 3]}) {
      const QString cc = QString::number(c.Numero) + QLatin1String(c.Codigo);
      auto l = facturac->blank();
      l.setValue(QStringLiteral("EXPED"), exped);
      l.setValue(QStringLiteral("CONCEPTO"), c.Numero);
      l.setValue(QStringLiteral("CODIGO"), QLatin1String(c.Codigo));
      l.setValue(QStringLiteral("CC"), cc);
      l.setValue(QStringLiteral("EXPEDCC"), exped + cc);
      l.setValue(QStringLiteral("DESCRIPCIO"), QLatin1String(c.Descripcion));
      for (int m : mesesCurso) {
        l.setValue(AbreviaturaMes(m), c.Euros);
        l.setValue(QStringLiteral("PAG_") + AbreviaturaMes(m), QStringLiteral("1"));
      }
      // September already charged: the remittance of October must pass it by.
      l.setValue(QStringLiteral("P_SEP"), true);
      l.setValue(QStringLiteral("TOTAL"), c.Euros * 10);
      facturac->append(l);
    }
  }
}

// `destino` made anew as a copy of `origen`, subfolders included.
void Copia(const QString& origen, const QString& destino) {
  namespace fs = std::filesystem;
  fs::remove_all(destino.toStdString());
  fs::copy(origen.toStdString(), destino.toStdString(), fs::copy_options::recursive);
  // What the step before wrote is on disk before the next is timed: otherwise its write-back
  // falls on whichever step comes next.
  ::sync();
}

// The floor: every billing line read through the library, October's pending amounts summed.
Centimos LeerLineas(const QString& datos, int* lineas) {
  tav::data::TableDataset ds;
  ds.setDatabaseName(datos);
  ds.setTableName(QStringLiteral("FACTURAC"));
  ds.setReadOnly(true);
  ds.open();
  Centimos total = 0;
  *lineas = 0;
  for (bool hay = ds.first(); hay && !ds.eof(); hay = ds.next()) {
    const LineaFacturacion l = LeerLinea(ds);
    ++*lineas;
    if (l.Pendiente(kMes)) total += l.Importe[kMes - 1];
  }
  return total;
}

// The script: the same bank file and the same marks, with nothing kept to finish it after a
// kill and nobody else let in. Returns the file's bytes.
QByteArray Guion(const PeticionRemesa& pet) {
  using tav::dbf::Record;
  using tav::dbf::Table;
  const auto abre = [&](const char* t, tav::dbf::OpenMode modo) {
    return Table::open(QDir(pet.CarpetaDatos).filePath(QLatin1String(t)), {modo});
  };
  auto facturac = abre("FACTURAC", tav::dbf::OpenMode::Exclusive);
  auto pagador = abre("PAGADOR", tav::dbf::OpenMode::Exclusive);
  auto alumnos = abre("ALUMNOS", tav::dbf::OpenMode::Exclusive);
  const auto campo = [&](const Table& t, const char* f) { return t.fieldIndex(QLatin1String(f)); };
  const auto txt = [](const Record& r, int f) { return r.value(f).toString().trimmed(); };
  const int fExped = campo(*facturac, "EXPED"), fConcepto = campo(*facturac, "CONCEPTO"),
            fDesc = campo(*facturac, "DESCRIPCIO"),
            fImporte = facturac->fieldIndex(AbreviaturaMes(pet.Mes)),
            fPag = facturac->fieldIndex(QStringLiteral("PAG_") + AbreviaturaMes(pet.Mes)),
            fPagado = facturac->fieldIndex(QStringLiteral("P_") + AbreviaturaMes(pet.Mes));
  QHash<QString, QList<Record>> lineas;
  facturac->scan([&](std::uint32_t n, const char* raw) {
    const Record r = facturac->recordFromRaw(n, raw);
    if (!r.value(fPagado).toBool()) lineas[txt(r, fExped)].append(r);
    return true;
  });

  tav::dbf::Cursor alumno(*alumnos, QStringLiteral("EXPED"));
  tav::dbf::Cursor porDni(*pagador, QStringLiteral("DNI"));
  const QString mes = tav::core::monthName(pet.Mes).toUpper();
  Remesa remesa{pet.Datos, pet.Vencimiento, pet.CerosImportes, {}};
  QList<Record> marcar;
  for (std::uint32_t n : porDni.snapshot()) {
    const Record p = pagador->read(n);
    const auto t = [&](const char* f) { return txt(p, campo(*pagador, f)); };
    if (!p.value(campo(*pagador, "DOMBANCO")).toBool()) continue;
    const QString exped = t("EXPED"), num = QString::number(p.value(campo(*pagador, "NUM")).toInt());
    QList<ConceptoRecibo> conceptos;
    Centimos suma = 0;
    for (const Record& l : lineas.value(exped)) {
      if (txt(l, fPag) != num) continue;
      const Centimos c = ACentimos(l.value(fImporte).toDouble());
      conceptos.append({l.value(fConcepto).toInt(), txt(l, fDesc), c});
      marcar.append(l);
      suma += c;
    }
    if (suma <= 0 || !alumno.findKey(exped)) continue;
    remesa.Cargos.append({exped, t("NOMBRE"), t("ENTIDAD"), t("OFICINA"), t("CONTROL"), t("CUENTA"),
                          t("DIRECCION"), t("LOCALIDAD"), t("CP"), suma, TextosRecibo(mes, conceptos)});
  }
  QString error;
  const QByteArray bytes = FicheroCuaderno19(remesa, &error);
  QFile f(pet.Fichero);
  if (!error.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) std::exit(1);
  for (Record& l : marcar) {
    l.setValue(fPagado, true);
    facturac->update(l);
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 7;

  QTemporaryDir dir;
  const QString plantilla = dir.filePath(QStringLiteral("plantilla"));
  const QString trabajo = dir.filePath(QStringLiteral("trabajo"));
  QDir().mkpath(plantilla + QStringLiteral("/datos"));
  QDir().mkpath(plantilla + QStringLiteral("/puesto"));
  const double montar = tav::bench::timeMs([&] { Escuela(plantilla + QStringLiteral("/datos")); });

  PeticionRemesa pet;
  pet.CarpetaDatos = trabajo + QStringLiteral("/datos");
  pet.CarpetaPuesto = trabajo + QStringLiteral("/puesto");
  pet.Mes = kMes;
  pet.Datos = {QStringLiteral("Q2800001A"), QStringLiteral("001"), QStringLiteral("IES CERVANTES"),
               QStringLiteral("2100"),      QStringLiteral("0001"), QDate(2026, 10, 1),
               QStringLiteral("Q2800001A"), QStringLiteral("001"), QStringLiteral("IES CERVANTES"),
               QStringLiteral("2100"),      QStringLiteral("0001"), QStringLiteral("12"),
               QStringLiteral("9999999999")};
  pet.Vencimiento = QDate(2026, 10, 5);
  pet.Fichero = pet.CarpetaDatos + QStringLiteral("/TAV32n19.TXT");

  // The wall time of `paso`, and its CPU time (the process's, user and system) added to `cpu`: on
  // a crowded machine the wall time also counts the waits for a core.
  const auto mide = [](std::vector<double>& cpu, const std::function<void()>& paso) {
    const double antes = tav::bench::processCpuSeconds();
    const double ms = tav::bench::timeMs(paso);
    cpu.push_back((tav::bench::processCpuSeconds() - antes) * 1e3);
    return ms;
  };
  std::vector<double> cpuRemesa, cpuGuion;

  ResultadoRemesa ultimo;
  auto remesa = [&] {
    Copia(plantilla, trabajo);
    return mide(cpuRemesa, [&] {
      ultimo = HazRemesa(pet);
      if (!ultimo.Error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(ultimo.Error));
        std::exit(1);
      }
    });
  };
  Centimos sueloTotal = 0;
  int lineas = 0;
  auto suelo = [&] {
    Copia(plantilla, trabajo);
    return tav::bench::timeMs([&] { sueloTotal = LeerLineas(pet.CarpetaDatos, &lineas); });
  };

  QByteArray porGuion;
  auto guion = [&] {
    Copia(plantilla, trabajo);
    return mide(cpuGuion, [&] { porGuion = Guion(pet); });
  };

  // The warm-up, counting the system calls on the tables as well: the figures of the file, and
  // what each month marked costs whatever the machine's load.
  const tav::dbf::io::CallCounts antes = tav::dbf::io::callCounts();
  remesa();
  const tav::dbf::io::CallCounts llamadas = tav::dbf::io::callCounts();
  QFile f(pet.Fichero);
  if (!f.open(QIODevice::ReadOnly)) std::exit(1);
  const QByteArray contenido = f.readAll();
  f.close();
  guion();
  if (porGuion != contenido) {
    std::fprintf(stderr, "the script's bank file differs from the remittance's\n");
    std::exit(1);
  }
  const qsizetype bytes = contenido.size();
  int registros = 0;  // records of 162 characters, each ended by CR LF
  for (qsizetype i = 0; i + 162 <= contenido.size(); i += 164) ++registros;
  suelo();
  std::printf("Monthly remittance of a whole school: %d pupils, %d billing lines, %u cores "
              "(school written in %.0f ms)\n",
              kAlumnos, lineas, tav::bench::cores(), montar);
  std::printf("  file: %d records, %lld bytes; payers charged %d, months marked %d\n", registros,
              static_cast<long long>(bytes), ultimo.Cargos, ultimo.Marcas);
  const auto porMes = [&](std::uint64_t despues, std::uint64_t antes) {
    return double(despues - antes) / std::max(1, ultimo.Marcas);
  };
  std::printf("  calls on the tables per month marked: %.2f reads, %.2f writes, %.2f lock calls\n",
              porMes(llamadas.reads, antes.reads), porMes(llamadas.writes, antes.writes),
              porMes(llamadas.locks, antes.locks));
  std::printf("  total charged %s EUR (floor's pending total %s EUR)%s\n",
              qPrintable(TextoImporte(ultimo.Total)), qPrintable(TextoImporte(sueloTotal)),
              ultimo.Total == sueloTotal ? "" : "  MISMATCH");

  cpuRemesa.clear();  // the warm-ups'
  cpuGuion.clear();
  const auto figuras = tav::bench::interleaved(runs, {remesa, suelo, guion});
  tav::bench::printLine("remittance: plan, file, paid marks", figuras[0], 1000);
  tav::bench::printLine("floor: the lines read through the library", figuras[1]);
  tav::bench::printLine("script: same file and marks, no locks, no plan", figuras[2]);
  for (const auto& [titulo, peer] : {std::pair{"remittance / floor: ", 1}, {"remittance / script: ", 2}}) {
    std::vector<double> razon;
    for (size_t i = 0; i < figuras[0].size(); ++i) razon.push_back(figuras[0][i] / figuras[peer][i]);
    std::printf("%s", titulo);
    tav::bench::printSpread(tav::bench::spread(razon));
    std::printf(" times\n");
  }
  tav::bench::printLine("remittance, CPU time (user and system)", cpuRemesa);
  tav::bench::printLine("script, CPU time", cpuGuion);
  std::vector<double> razonCpu;
  for (size_t i = 0; i < cpuRemesa.size(); ++i) razonCpu.push_back(cpuRemesa[i] / cpuGuion[i]);
  std::printf("remittance / script, CPU time: ");
  tav::bench::printSpread(tav::bench::spread(razonCpu));
  std::printf(" times\n");

  // The stages of a run, marked by the progress call and the steps of the recorded work: the
  // payers walked; the file's bytes worked out and the plan kept; the file written; the months
  // marked paid (and the listing's table written).
  std::vector<double> recorrido, plan, fichero, marcas;
  for (int i = 0; i < 3; ++i) {
    Copia(plantilla, trabajo);
    PeticionRemesa e = pet;
    timespec t[4]{};
    e.Avance = [&](int hechos, int total) {
      if (hechos == total - 1) ::clock_gettime(CLOCK_MONOTONIC, &t[0]);
    };
    e.Corte = [&](int paso) {
      if (paso <= 2) ::clock_gettime(CLOCK_MONOTONIC, &t[paso]);
    };
    timespec inicio{};
    ::clock_gettime(CLOCK_MONOTONIC, &inicio);
    HazRemesa(e);
    ::clock_gettime(CLOCK_MONOTONIC, &t[3]);
    const auto ms = [](const timespec& a, const timespec& b) {
      return double(b.tv_sec - a.tv_sec) * 1e3 + double(b.tv_nsec - a.tv_nsec) / 1e6;
    };
    recorrido.push_back(ms(inicio, t[0]));
    plan.push_back(ms(t[0], t[1]));
    fichero.push_back(ms(t[1], t[2]));
    marcas.push_back(ms(t[2], t[3]));
  }
  tav::bench::printLine("  of which payers walked (lines read)", recorrido);
  tav::bench::printLine("  of which file worked out, plan kept", plan);
  tav::bench::printLine("  of which file written", fichero);
  tav::bench::printLine("  of which months marked, listing", marcas);
  QDir(trabajo).removeRecursively();
  return ultimo.Total == sueloTotal ? 0 : 1;
}

// The making of a remittance (the payers charged, its plan worked out, its bank file's name and
// listing) and its cancelling and setting aside, with what the office is told of each. The
// sealed plan and the carrying out of it are in PlanRemesa.cpp.
#include "services/Remesas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "common/Accesos.h"
#include "common/LecturaTrabajo.h"
#include "common/TableSchema.h"
#include "common/TrabajoPendiente.h"
#include "core/Files.h"
#include "core/Formats.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "core/UserError.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Cursor.h"
#include "dbf/Table.h"
#include "services/InformeFacturacion.h"
#include "services/PlanRemesa.h"
#include "services/Recibos.h"

namespace tav::services {

using namespace remesas;

namespace {

// What the office is told of a pending remittance (RemesasPendientes) that cancelling leaves.
QString RemesaQueNoSeAnula(int numero) {
  return QStringLiteral(
             "La remesa nº %1 está sin terminar y no se anula: lo que haya marcado sigue "
             "marcado. Se terminará cuando el puesto que la empezó vuelva a abrir el "
             "curso. ")
             .arg(numero) +
         kQuienLaAparta;
}

// Whether the file at `fichero` may be written over: it was written by remittances and every one
// of them has been cancelled. A file no remittance of the year names is kept (last year's, or one
// the office put there): the bank may still be sent it.
bool SoloDeRemesasAnuladas(Table& remesas, const QString& fichero) {
  const QString buscado = Absoluta(fichero);
  bool alguna = false;
  for (std::uint32_t n = 1; n <= remesas.recordCount(); ++n) {
    if (remesas.isDeleted(n)) continue;
    const Record r = remesas.read(n);
    if (r.value(QStringLiteral("REGISTRO")).toDouble() != 0 || txt(r, "FICHERO") != buscado) continue;
    if (!r.value(QStringLiteral("ANULADA")).toBool()) return false;
    alguna = true;
  }
  return alguna;
}

// Where this run's bank file goes: the name asked for when nothing there is to be kept, else the
// first free "name_2.ext", "name_3.ext"... beside it. `sustituye` tells whether a file of
// remittances all cancelled is there, to be replaced.
QString FicheroLibre(const QString& carpetaDatos, const QString& pedido, bool* sustituye) {
  auto remesas = AbreRemesas(carpetaDatos);
  const QFileInfo f(pedido);
  const QString extension = f.suffix().isEmpty() ? QString() : u'.' + f.suffix();
  QString candidato = pedido;
  for (int n = 2; QFileInfo::exists(candidato) && !SoloDeRemesasAnuladas(*remesas, candidato); ++n)
    candidato = f.dir().filePath(f.completeBaseName() + u'_' + QString::number(n) + extension);
  *sustituye = QFileInfo::exists(candidato);
  return candidato;
}

bool CuentaCompleta(const Record& p) {
  return (txt(p, "ENTIDAD") + txt(p, "OFICINA") + txt(p, "CONTROL") + txt(p, "CUENTA")).size() == 20;
}

struct FilaListado {
  QString Tncgaan, Alumno, Exped, Turno, Nivel, Curso, Grupo, Pagador, Dni, Cuenta;
  Centimos Importe = 0;
};

// TmpReme1, the rows the remittance listing prints: a scratch table made anew by each run.
QString EscribeListado(const QString& carpetaPuesto, const QList<FilaListado>& filas) {
  using dbf::FieldDef;
  dbf::TableDef def;
  def.fields = {FieldDef::C(QStringLiteral("TNCGAAN"), 51), FieldDef::C(QStringLiteral("ALUMNO"), 40),
                FieldDef::C(QStringLiteral("EXPED"), 6),    FieldDef::C(QStringLiteral("TURNO"), 1),
                FieldDef::C(QStringLiteral("NIVEL"), 5),    FieldDef::C(QStringLiteral("CURSO"), 3),
                FieldDef::C(QStringLiteral("GRUPO"), 2),    FieldDef::C(QStringLiteral("PAGADOR"), 40),
                FieldDef::C(QStringLiteral("DNI"), 10),     FieldDef::C(QStringLiteral("CUENTA"), 23),
                FieldDef::C(QStringLiteral("CONCEPTO"), 40), FieldDef::N(QStringLiteral("IMPORTE"), 12, 2)};
  def.tags << common::makeTag(QStringLiteral("TNCGAAN"), QStringLiteral("TNCGAAN"), false, false);
  const QString r = ruta(carpetaPuesto, QStringLiteral("TmpReme1"));
  data::createScratchTable(r, def);
  auto t = Table::open(r, {OpenMode::Exclusive});
  for (const FilaListado& f : filas) {
    Record row = t->blank();
    row.setValue(QStringLiteral("TNCGAAN"), f.Tncgaan.left(51));
    row.setValue(QStringLiteral("ALUMNO"), f.Alumno.left(40));
    row.setValue(QStringLiteral("EXPED"), f.Exped);
    row.setValue(QStringLiteral("TURNO"), f.Turno);
    row.setValue(QStringLiteral("NIVEL"), f.Nivel);
    row.setValue(QStringLiteral("CURSO"), f.Curso);
    row.setValue(QStringLiteral("GRUPO"), f.Grupo);
    row.setValue(QStringLiteral("PAGADOR"), f.Pagador);
    row.setValue(QStringLiteral("DNI"), f.Dni);
    row.setValue(QStringLiteral("CUENTA"), f.Cuenta);
    row.setValue(QStringLiteral("IMPORTE"), AEuros(f.Importe));
    t->append(row);
  }
  return t->path();
}

// The remittances of month `mes` whose work is still pending, on this workstation or another:
// recorded, and shown by REMESAS begun but not finished, cancelled or set aside. Cancelling the
// month leaves them alone (their workstation finishes them, or the SUPERVISOR sets them aside):
// clearing their marks would give them up as setting aside does, at the word of any user.
QSet<int> RemesasPendientes(const QString& carpeta, Table& remesas, int mes) {
  QSet<int> out;
  for (const common::TrabajoRegistrado& t : common::TrabajosRegistrados(carpeta, kTrabajoRemesa)) {
    bool ok = false;
    const int numero = t.Argumentos.value(0).toInt(&ok);
    if (!ok || numero <= 0 || t.Argumentos.size() != 1) continue;
    const FilasDeRemesa f = LeeFilas(remesas, numero);
    if (f.Mes == mes && !f.Terminada && !f.Anulada && !f.Apartada) out.insert(numero);
  }
  return out;
}

// The rows of month `mes` and concept `concepto` of remittances not cancelled yet, with their
// REMESAS record numbers; none of the remittances `dejadas`.
QList<std::pair<std::uint32_t, Marca>> MarcasVivas(Table& remesas, int mes, int concepto,
                                                   const QSet<int>& dejadas) {
  QList<std::pair<std::uint32_t, Marca>> out;
  for (std::uint32_t n = 1; n <= remesas.recordCount(); ++n) {
    if (remesas.isDeleted(n)) continue;
    const Record r = remesas.read(n);
    if (r.value(QStringLiteral("MES")).toInt() != mes ||
        r.value(QStringLiteral("ANULADA")).toBool() ||
        dejadas.contains(r.value(QStringLiteral("NUMERO")).toInt()))
      continue;
    const Marca m = MarcaDeFila(r);
    if (concepto != 0 && m.Concepto != concepto) continue;
    out.append({n, m});
  }
  return out;
}

// Clears the marks the rows `filas` of REMESAS set themselves (still set, of lines still theirs)
// and cancels the rows; when `soloContar`, only counts those marks. Returns how many.
int AnulaFilas(Table& remesas, MarcasFacturac& facturac,
               const QList<std::pair<std::uint32_t, Marca>>& filas, bool soloContar,
               const std::function<void(int, int)>& avance = {}) {
  int cuantas = 0, hechas = 0;
  for (const auto& [n, m] : filas) {
    if (avance) avance(hechas++, int(filas.size()));
    if (facturac.PagadaPorRemesa(m)) {
      ++cuantas;
      if (!soloContar) facturac.Pon(m, false);
    }
    if (soloContar) continue;
    // Locked before it is read: a row read first could be saved by another handle in between,
    // and writing the old image back would undo that save.
    Table::RecordLocks bloqueo(remesas);
    bloqueo.take(n);
    Record r = remesas.read(n);
    r.setValue(QStringLiteral("ANULADA"), true);
    remesas.update(r);
  }
  if (avance) avance(int(filas.size()), int(filas.size()));  // the gauge ends full
  return cuantas;
}

}  // namespace

// Cancels the remittances of month `mes` and concept `concepto`, but those still pending, which
// go to `dejadas` when given.
int remesas::Anula(const QString& carpeta, int mes, int concepto, bool soloContar,
                   const std::function<void(int, int)>& avance, QList<int>* dejadas) {
  auto remesas = AbreRemesas(carpeta);
  MarcasFacturac facturac(carpeta, mes, soloContar);
  const QSet<int> pendientes = RemesasPendientes(carpeta, *remesas, mes);
  if (dejadas) {
    *dejadas = pendientes.values();
    std::sort(dejadas->begin(), dejadas->end());
  }
  return AnulaFilas(*remesas, facturac, MarcasVivas(*remesas, mes, concepto, pendientes),
                    soloContar, avance);
}

ResultadoRemesa HazRemesa(const PeticionRemesa& p) {
  ResultadoRemesa res;
  res.Error = FaltanDatosCabecera(p.Datos, p.Vencimiento);
  if (!res.Error.isEmpty()) return res;
  // The plan is sealed with the workstation's key, kept in its folder.
  if (p.CarpetaPuesto.isEmpty() || !QFileInfo(p.CarpetaPuesto).isDir()) {
    res.Error = QStringLiteral("No existe la carpeta del puesto: no se ha hecho la remesa.");
    return res;
  }
  const QFileInfo destino(p.Fichero);
  if (!common::NombreSimple(destino.fileName()) || !destino.dir().exists() ||
      !QFileInfo(destino.absolutePath()).isWritable() ||
      (destino.exists() && !destino.isWritable())) {
    res.Error = QStringLiteral("No se puede escribir el fichero de la remesa en %1").arg(p.Fichero);
    return res;
  }

  // A remittance killed once recorded is carried out before anything is read, not left to the
  // next start: this run must see its marks, and its file name is taken. Only recorded work is:
  // a plan without its record is nobody's. A record that cannot be carried out is set aside, and
  // the run goes on; one of another workstation stops it, and the office may set it aside.
  std::optional<common::BloqueoDeTrabajo> bloqueo;
  try {
    bloqueo.emplace(
        p.CarpetaDatos, kBloqueoRemesas, kTrabajoRemesa,
        [&](const QStringList& a) {
          TerminaRemesa(p.CarpetaDatos, p.CarpetaPuesto, NumeroDelRegistro(a));
        },
        true, MensajesBloqueo(), QList<common::BloqueoDeTrabajo::PorPasos>{}, p.Raiz);
  } catch (const PlanDeOtroPuesto& e) {
    res.Error = e.message();
    res.PendienteDeOtroPuesto = e.Numero;
    return res;
  }
  res.Avisos = bloqueo->Apartados();
  // Opened for writing now: a table that cannot be written stops the run before anything.
  const data::Databases carpetas;  // the data folder is named by its path
  auto facturac = data::openTable(carpetas, p.CarpetaDatos, QStringLiteral("FACTURAC"),
                                  QStringLiteral("EXPED"), data::Access::Writable);
  auto pagador = Table::open(ruta(p.CarpetaDatos, QStringLiteral("PAGADOR")), {OpenMode::ReadOnly});
  auto alumnos = Table::open(ruta(p.CarpetaDatos, QStringLiteral("ALUMNOS")), {OpenMode::ReadOnly});
  dbf::Cursor alumno(*alumnos, QStringLiteral("EXPED"));

  Remesa remesa{p.Datos, p.Vencimiento, p.CerosImportes, {}};
  Plan plan;
  plan.Mes = p.Mes;
  plan.Concepto = p.Concepto;
  QList<FilaListado> listado;
  const QString mes = core::monthName(p.Mes).toUpper();
  dbf::Cursor pagadores(*pagador, QStringLiteral("DNI"));
  const auto todos = pagadores.snapshot();
  // Every pupil's lines, from one walk of FACTURAC in EXPED order: a range set and walked per
  // payer costs a seek and a fresh read of the dataset's rows each time.
  QHash<QString, QList<std::pair<std::uint32_t, LineaFacturacion>>> lineas;
  const LectorLineas lector(*facturac);
  for (bool hay = facturac->first(); hay && !facturac->eof(); hay = facturac->next()) {
    LineaFacturacion l = lector.Leer();
    lineas[l.Exped].append({facturac->recno(), std::move(l)});
  }
  facturac.reset();
  const QList<std::pair<std::uint32_t, LineaFacturacion>> ninguna;
  int hechos = 0;
  for (std::uint32_t n : todos) {
    if (p.Avance) p.Avance(hechos++, int(todos.size()));
    const Record pr = pagador->read(n);
    if (!pr.value(QStringLiteral("DOMBANCO")).toBool() || !CuentaCompleta(pr)) continue;
    const QString exped = txt(pr, "EXPED");
    const int num = pr.value(QStringLiteral("NUM")).toInt();
    QList<ConceptoRecibo> conceptos;
    QList<Marca> marcas;
    Centimos suma = 0;
    const auto delAlumno = lineas.constFind(exped);
    for (const auto& [registro, l] : delAlumno == lineas.constEnd() ? ninguna : *delAlumno) {
      if (p.Concepto != 0 && l.Concepto != p.Concepto) continue;
      if (l.Pagado[p.Mes - 1] || !l.DelPagador(p.Mes, exped, num)) continue;
      conceptos.append({l.Concepto, l.Descripcion, l.Importe[p.Mes - 1]});
      marcas.append({registro, l.ExpedCC(), num, l.Concepto});
      suma += l.Importe[p.Mes - 1];
    }
    // Months of a payer not charged stay unpaid: nothing is marked that the bank was not sent.
    if (suma <= 0 || !alumno.findKey(exped)) continue;
    const Record a = alumno.record();
    CargoRemesa c{exped,           txt(pr, "NOMBRE"),    txt(pr, "ENTIDAD"),
                  txt(pr, "OFICINA"), txt(pr, "CONTROL"), txt(pr, "CUENTA"),
                  txt(pr, "DIRECCION"), txt(pr, "LOCALIDAD"), txt(pr, "CP"),
                  suma,            TextosRecibo(mes, conceptos)};
    remesa.Cargos.append(c);
    plan.Marcas += marcas;
    res.Total += suma;
    const auto campo = [&](const char* f) { return a.value(QLatin1String(f)).toString(); };
    listado.append({campo("TURNO") + campo("NIVEL") + campo("CURSO") + campo("GRUPO") +
                        campo("APELLIDO1") + campo("APELLIDO2") + campo("NOMBRE"),
                    NombreAlumno({}, txt(a, "APELLIDO1"), txt(a, "APELLIDO2"), txt(a, "NOMBRE")),
                    exped, txt(a, "TURNO"), txt(a, "NIVEL"), txt(a, "CURSO"), txt(a, "GRUPO"),
                    c.Nombre, txt(pr, "DNI"),
                    CuentaConGuiones(c.Entidad, c.Oficina, c.Control, c.Cuenta), suma});
  }

  if (p.Avance) p.Avance(int(todos.size()), int(todos.size()));  // the gauge ends full

  plan.Bytes = FicheroCuaderno19(remesa, &res.Error);
  if (!res.Error.isEmpty()) return res;
  // Nothing to charge (a second run of the month, two workstations at once): no file, no
  // listing, no number; the earlier remittance's file and listing stay as they are.
  if (remesa.Cargos.isEmpty()) return res;

  bool sustituye = false;
  plan.Fichero = FicheroLibre(p.CarpetaDatos, p.Fichero, &sustituye);
  plan.Numero = NumeroSiguiente(p.CarpetaDatos);
  // Recorded before the plan is kept: every plan then has its record, and the next start carries
  // it out.
  common::TrabajoPendiente trabajo(p.CarpetaDatos, kTrabajoRemesa, {QString::number(plan.Numero)},
                                   p.Raiz);
  GuardaPlan(p.CarpetaDatos, p.CarpetaPuesto, plan);
  EjecutaPlan(p.CarpetaDatos, plan, p.Corte);
  trabajo.Terminado();

  if (!p.CarpetaPuesto.isEmpty()) res.Listado = EscribeListado(p.CarpetaPuesto, listado);
  res.Fichero = plan.Fichero;
  if (sustituye) res.Sustituido = plan.Fichero;
  res.Numero = plan.Numero;
  res.Cargos = int(remesa.Cargos.size());
  res.Marcas = int(plan.Marcas.size());
  return res;
}

int MarcasAAnular(const QString& carpetaDatos, int mes, int concepto) {
  return Anula(carpetaDatos, mes, concepto, true);
}

int AnulaRemesas(const QString& carpetaDatos, int mes, int concepto,
                 const std::function<void(int, int)>& avance, QList<int>* pendientes,
                 const core::InstallRoot* raiz) {
  auto bloqueo = Bloquea(carpetaDatos, raiz);
  common::TrabajoPendiente trabajo(carpetaDatos, kTrabajoAnula,
                                   {QString::number(mes), QString::number(concepto)}, raiz);
  const int cuantas = Anula(carpetaDatos, mes, concepto, false, avance, pendientes);
  trabajo.Terminado();
  return cuantas;
}

namespace {

// Cancels what remittance `numero` wrote before it was cut short: its marks still set are
// cleared and its rows cancelled. Returns how many marks were cleared.
int AnulaNumero(const QString& carpeta, int numero) {
  auto remesas = AbreRemesas(carpeta);
  const FilasDeRemesa filas = LeeFilas(*remesas, numero);
  if (filas.Vivas.isEmpty() || filas.Mes < 1 || filas.Mes > kMeses) return 0;
  MarcasFacturac facturac(carpeta, filas.Mes, false);
  return AnulaFilas(*remesas, facturac, filas.Vivas, false);
}

// The row that keeps remittance `numero` set aside (see kApartada), of month `mes` when known.
void FilaApartada(const QString& carpeta, int numero, int mes) {
  auto remesas = AbreRemesas(carpeta);
  Record r = remesas->blank();
  r.setValue(QStringLiteral("NUMERO"), numero);
  r.setValue(QStringLiteral("FECHA"), QDate::currentDate());
  r.setValue(QStringLiteral("MES"), mes);
  r.setValue(QStringLiteral("EXPEDCC"), kApartada);
  r.setValue(QStringLiteral("REGISTRO"), 0.0);
  r.setValue(QStringLiteral("ANULADA"), true);
  remesas->append(r);
}

}  // namespace

QString PreguntaApartarRemesa(const QString& carpetaDatos, int numero) {
  int marcadas = 0;
  {
    auto remesas = AbreRemesas(carpetaDatos);
    const FilasDeRemesa filas = LeeFilas(*remesas, numero);
    if (filas.Mes >= 1 && filas.Mes <= kMeses) {
      const MarcasFacturac facturac(carpetaDatos, filas.Mes, true);
      for (const auto& [n, m] : filas.Vivas) marcadas += facturac.PagadaPorRemesa(m);
    }
  }
  QStringList lineas{
      QStringLiteral("La remesa nº %1 se empezó en otro puesto y no se terminó. Solo ese puesto "
                     "puede terminarla, y mientras siga pendiente no se puede hacer ninguna "
                     "remesa en ningún puesto.")
          .arg(numero),
      QString(),
      QStringLiteral("Si ese puesto todavía puede abrir el curso, conteste «No» y ábralo en él: "
                     "la remesa se terminará sola."),
      QString(),
      QStringLiteral("Si ese puesto ya no existe o se ha reinstalado, puede apartarla. Se perderá "
                     "esa remesa: no se escribirá su fichero para el banco (si llegó a escribirse, "
                     "no debe enviarse) y los meses que iba a cobrar seguirán pendientes, así que "
                     "tendrá que volver a hacer la remesa de ese mes.")};
  if (marcadas > 0)
    lineas << (marcadas == 1
                   ? QStringLiteral("Ya había marcado 1 mes como cobrado: se desmarcará.")
                   : QStringLiteral("Ya había marcado %1 meses como cobrados: se desmarcarán.")
                         .arg(marcadas));
  lineas << QString() << QStringLiteral("¿Desea apartar la remesa nº %1?").arg(numero);
  return lineas.join(u'\n');
}

QString ApartaRemesaPendiente(const QString& carpetaDatos, int numero, const QString& usuario,
                              const core::InstallRoot* raiz) {
  if (!common::EsSupervisor(usuario))
    throw core::UserError(
        QStringLiteral("Solo el SUPERVISOR puede apartar la remesa nº %1: no se ha apartado nada.")
            .arg(numero));
  auto bloqueo = Bloquea(carpetaDatos, raiz);
  const QString dicho = common::ApartaAbandonado(
      carpetaDatos, kTrabajoRemesa, {QString::number(numero)},
      QStringLiteral("se empezó en otro puesto, que no la ha terminado, y la ha apartado el "
                     "SUPERVISOR"),
      [&] {
        // What it had done of itself is undone first, then it is kept set aside in REMESAS, and
        // only then is its plan renamed: a kill in between leaves the record, to be set aside
        // again, nothing half-cancelled, and no plan of it that can be carried out.
        const FilasDeRemesa filas = LeeFilas(*AbreRemesas(carpetaDatos), numero);
        if (!filas.Terminada && !filas.Apartada) {
          AnulaNumero(carpetaDatos, numero);
          FilaApartada(carpetaDatos, numero, filas.Mes);
        }
        ApartaPlan(carpetaDatos, numero);
      });
  if (dicho.isEmpty())
    return QStringLiteral("La remesa nº %1 ya no está pendiente: no se ha apartado nada.")
        .arg(numero);
  return dicho;
}

void PreparaListadoRemesa(const QString& carpetaPuesto, int mes) {
  using dbf::FieldDef;
  dbf::TableDef def;
  def.fields = {FieldDef::C(QStringLiteral("MES"), 15), FieldDef::N(QStringLiteral("ANNO"), 4),
                FieldDef::C(QStringLiteral("CONCEPTO"), 40)};
  const QString r = ruta(carpetaPuesto, QStringLiteral("TmpReme2"));
  data::createScratchTable(r, def);
  auto t = Table::open(r, {OpenMode::Exclusive});
  Record row = t->blank();
  row.setValue(QStringLiteral("MES"), core::monthName(mes).toUpper());
  row.setValue(QStringLiteral("ANNO"), QDate::currentDate().year());
  row.setValue(QStringLiteral("CONCEPTO"), QStringLiteral("REMESA ELECTÓNICA"));
  t->append(row);
}

namespace {

// "octubre", or "octubre (Transporte)" for one concept.
QString MesYConcepto(int mes, int concepto) {
  QString cuando = core::monthName(mes).toLower();
  if (concepto != 0) cuando += QStringLiteral(" (%1)").arg(NombreConcepto(concepto));
  return cuando;
}

}  // namespace

QString ResumenRemesa(const PeticionRemesa& p, const ResultadoRemesa& r, const core::InstallRoot& raiz) {
  const auto nombre = [&](const QString& host) { return raiz.shownPath(host); };
  const QString cuando = MesYConcepto(p.Mes, p.Concepto);
  // Pending remittances set aside on the way are told first, whatever the run did.
  QStringList lineas;
  for (const QString& a : r.Avisos) lineas << a << QString();
  if (r.Numero == 0)
    return (lineas << QStringLiteral(
                "No hay recibos que cobrar en %1: no se ha generado ningún fichero.")
                          .arg(cuando))
        .join(u'\n');
  lineas << QStringLiteral("Proceso concluido satisfactoriamente") << QString();
  lineas << QStringLiteral("Remesa nº %1 de %2: %3 %4 por un total de %5 €.")
                .arg(r.Numero)
                .arg(cuando)
                .arg(r.Cargos)
                .arg(r.Cargos == 1 ? QStringLiteral("recibo") : QStringLiteral("recibos"),
                     TextoImporte(r.Total));
  lineas << QStringLiteral("Fichero para el banco: %1").arg(nombre(r.Fichero));
  // What was done to a file already there, in one line: the one asked for kept, and this
  // remittance written under another name (in place, it may be, of a cancelled remittance's file
  // there); or the one asked for, a cancelled remittance's, replaced.
  if (Absoluta(r.Fichero) != Absoluta(p.Fichero))
    lineas << QStringLiteral("El fichero %1 ya existía y se ha conservado (solo se sustituye el de "
                             "una remesa anulada): esta remesa se ha escrito en %2%3.")
                  .arg(nombre(p.Fichero), nombre(r.Fichero),
                       r.Sustituido.isEmpty()
                           ? QString()
                           : QStringLiteral(", sustituyendo el de una remesa anulada que había "
                                            "con ese nombre"));
  else if (!r.Sustituido.isEmpty())
    lineas << QStringLiteral("Se ha sustituido el fichero %1, que era de una remesa anulada.")
                  .arg(nombre(r.Sustituido));
  if (!r.Listado.isEmpty())
    lineas << QStringLiteral("Para imprimir el listado de la remesa, pulse «Listado Remesa».");
  return lineas.join(u'\n');
}

QString ResumenAnulacion(int mes, int concepto, int marcas, const QList<int>& pendientes) {
  const QString cuando = MesYConcepto(mes, concepto);
  const QString hecho = marcas == 1 ? QStringLiteral("Se ha desmarcado 1 mes cobrado por remesa")
                                    : QStringLiteral("Se han desmarcado %1 meses cobrados por remesa")
                                          .arg(marcas);
  QStringList lineas{
      marcas == 0
          ? QStringLiteral("No había meses cobrados por remesa en %1: no se ha desmarcado nada.")
                .arg(cuando)
          : QStringLiteral("%1 en %2: vuelven a estar pendientes de cobro.").arg(hecho, cuando)};
  for (int numero : pendientes) lineas << QString() << RemesaQueNoSeAnula(numero);
  return lineas.join(u'\n');
}

QString PreguntaAnulacion(const QString& carpetaDatos, int mes, int concepto,
                          const core::InstallRoot& raiz) {
  auto remesas = AbreRemesas(carpetaDatos);
  const MarcasFacturac facturac(carpetaDatos, mes, true);
  // The marks still set, by remittance number, and each remittance's own row; the remittances
  // still pending are not cancelled, and are told apart.
  QList<int> pendientes = RemesasPendientes(carpetaDatos, *remesas, mes).values();
  std::sort(pendientes.begin(), pendientes.end());
  QStringList dejadas;
  for (int numero : pendientes) dejadas << QString() << RemesaQueNoSeAnula(numero);
  std::map<int, int> marcas;
  for (const auto& [n, m] :
       MarcasVivas(*remesas, mes, concepto, QSet<int>(pendientes.begin(), pendientes.end())))
    if (m.Registro != 0 && facturac.PagadaPorRemesa(m))
      ++marcas[remesas->read(n).value(QStringLiteral("NUMERO")).toInt()];
  const QString cuando = MesYConcepto(mes, concepto);
  if (marcas.empty())
    return (QStringList{QStringLiteral("No hay remesas de %1 que anular: ningún mes está marcado "
                                       "como cobrado por remesa.")
                            .arg(cuando)} +
            dejadas)
        .join(u'\n');
  std::map<int, Record> propias;
  for (std::uint32_t n = 1; n <= remesas->recordCount(); ++n) {
    if (remesas->isDeleted(n)) continue;
    const Record r = remesas->read(n);
    const int numero = r.value(QStringLiteral("NUMERO")).toInt();
    if (r.value(QStringLiteral("REGISTRO")).toDouble() == 0 && !EsFilaApartada(r) &&
        marcas.count(numero))
      propias.emplace(numero, r);
  }
  int total = 0;
  QStringList lineas{QStringLiteral("¿Está Seguro que desea Anular la/s Remesa/s del Mes y "
                                    "Concepto/s seleccionado/s , realizada/s Anteriormente ?"),
                     QString(),
                     marcas.size() == 1
                         ? QStringLiteral("Se anulará la remesa de %1:").arg(cuando)
                         : QStringLiteral("Se anularán las remesas de %1:").arg(cuando)};
  for (const auto& [numero, cuantas] : marcas) {
    total += cuantas;
    QString linea = QStringLiteral("- Remesa nº %1").arg(numero);
    if (const auto propia = propias.find(numero); propia != propias.end()) {
      linea += QStringLiteral(", hecha el %1")
                   .arg(core::formatDate(propia->second.value(QStringLiteral("FECHA")).toDate()));
      if (const QString fichero = txt(propia->second, "FICHERO"); !fichero.isEmpty())
        linea += QStringLiteral(", fichero %1").arg(raiz.shownPath(fichero));
    }
    linea += cuantas == 1 ? QStringLiteral(": 1 mes.") : QStringLiteral(": %1 meses.").arg(cuantas);
    lineas << linea;
  }
  lineas << QString()
         << (total == 1
                 ? QStringLiteral("Se desmarcará 1 mes cobrado por remesa.")
                 : QStringLiteral("Se desmarcarán %1 meses cobrados por remesa.").arg(total));
  return (lineas + dejadas).join(u'\n');
}

bool HayUltimaRemesa(const QString& carpetaPuesto) {
  return Table::exists(ruta(carpetaPuesto, QStringLiteral("TmpReme1"))) &&
         Table::exists(ruta(carpetaPuesto, QStringLiteral("TmpReme2")));
}

}  // namespace tav::services

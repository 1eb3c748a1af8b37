/*
 * Extends the statistics dialog for counts of failed subjects. CreaListas turns a selection into
 * the counting rule or reports why it cannot, Escribe stores a finished count as numbers and
 * percentages, and ResultadoSuspensos describes the columns and headings that the base class then
 * shows and prints.
 */
#include "statistics/MarcoSuspensos.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "common/ContextoPrincipal.h"

namespace tav::statistics {

namespace {

// Headings the templates print over the distribution: 0 to 12 failed subjects.
constexpr int kCabecerasImpresas = 13;

QString Suspensos(int k) { return QString::number(k) + QStringLiteral(" s."); }

}  // namespace

MarcoSuspensos::MarcoSuspensos(common::ContextoPrincipal& principal,
                               const DescripcionMarco& descripcion, QWidget* parent)
    : MarcoEstadistica(principal, descripcion, parent) {
  // In the results panel, so that they show and hide with the grid.
  Label2 = new QLabel(
      QStringLiteral("Índice de Rendimiento: 1/2 (% éxito - % fracaso) + 50  "), Panel1);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label7 = new QLabel(QStringLiteral("(éxito: alumnos con 0,1,2 suspensos; fracaso: alumnos con "
                                     "3 o más suspensos"),
                      Panel1);
  Label7->setObjectName(QStringLiteral("Label7"));
  CapaResultado->addWidget(Label2);
  CapaResultado->addWidget(Label7);
}

std::optional<ReglaSuspensos> MarcoSuspensos::CreaListas(const Seleccion& s,
                                                         const QStringList& mas, bool otraVacia) {
  QStringList mensajes;
  AsignaturasCurso asignaturas = AsignaturasCurso::Crea(Principal.Bases, s.nivel, s.curso, mensajes);
  // Built even if the subject list came out empty, so one attempt reports the problems of both
  // lists.
  ListaCodigos suspensas = CreaListNotSusp(Principal.Bases, s.nivel, mensajes);
  Avisos(mensajes + mas);
  if (asignaturas.isEmpty() || suspensas.isEmpty() || otraVacia) return std::nullopt;
  return ReglaSuspensos(std::move(asignaturas), std::move(suspensas));
}

ResultadoRecuento MarcoSuspensos::ResultadoSuspensos(const QStringList& grupos,
                                                    const QString& titulo,
                                            int ancho, int maxSuspensas) {
  // Set only here, so a count that stops earlier leaves the previous value.
  MaxSuspensas_ = maxSuspensas;
  ResultadoRecuento r;
  r.grupos = grupos;
  // Adds the same field to both lists, which keeps numbers and percentages in the same column
  // order; percentages get a fixed width of 6.
  const auto anade = [&r](const QString& campo, const QString& tituloColumna, int numeros) {
    r.columnas << Columna(campo, tituloColumna, numeros);
    r.columnasPct << Columna(campo, tituloColumna, 6);
  };
  r.columnas << Columna(QStringLiteral("ASIG"), titulo, ancho);
  r.columnasPct << Columna(QStringLiteral("ASIG"), titulo, ancho);
  // Field numbers run one ahead of the failed subjects: NOT1 holds "0 s.". A maximum of 3 gives
  // NOT1 to NOT4, headed "0 s." to "3 s.". The min keeps a higher maximum within the
  // kColumnasSuspensos fields of the distribution.
  for (int k = 0; k <= std::min(maxSuspensas, kColumnasSuspensos - 1); ++k)
    anade(QStringLiteral("NOT%1").arg(k + 1), Suspensos(k), 4);
  anade(QStringLiteral("NOT23"), QStringLiteral("Éxito"), 5);
  anade(QStringLiteral("NOT24"), QStringLiteral("Fracaso"), 5);
  anade(QStringLiteral("NOT25"), QStringLiteral("T.Alum"), 5);
  anade(QStringLiteral("TOTAL"), QStringLiteral("I.Rend"), 5);
  // The printed headings do not depend on maxSuspensas: there are always 13, even when the grid
  // shows fewer columns.
  for (int k = 0; k < kCabecerasImpresas; ++k) r.cabeceras << Suspensos(k);
  return r;
}

// The grid must have let go of both tables by now, so a count calls OcultaResultado before this.
void MarcoSuspensos::Escribe(const TablaRecuento& tabla) const {
  tabla.EscribeCuentas(Principal);
  tabla.EscribePorcentajes(Principal, PorcentajesSuspensos);
}

}  // namespace tav::statistics

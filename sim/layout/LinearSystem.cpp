#include "sim/layout/LinearSystem.hpp"

#include <algorithm>
#include <cmath>

namespace sim::layout {

namespace {

// Coefficients are small multiples of 1 (edges, halves for centres, multipliers), so
// anything this close to zero is rounding left over from elimination.
constexpr double kZero = 1e-9;

}  // namespace

LinearSystem::LinearSystem(std::size_t variableCount)
    : variableCount_(variableCount), pivotRowOf_(variableCount) {}

void LinearSystem::subtract(Row& target, const Row& source, double factor) {
  for (std::size_t i = 0; i < target.coefficients.size(); ++i) {
    if (source.coefficients[i] != 0) {
      target.coefficients[i] -= factor * source.coefficients[i];
      if (std::abs(target.coefficients[i]) < kZero) target.coefficients[i] = 0;
    }
  }
  target.constant -= factor * source.constant;
  if (target.sources.size() < source.sources.size()) target.sources.resize(source.sources.size());
  for (std::size_t i = 0; i < source.sources.size(); ++i) {
    target.sources[i] -= factor * source.sources[i];
  }
}

double LinearSystem::constantTolerance() const {
  // Frames are in points; a millionth of the largest value involved is noise.
  return 1e-6 * std::max(1.0, largestConstant_);
}

LinearSystem::Addition LinearSystem::add(std::span<const Term> terms, double constant,
                                         std::optional<std::size_t> tag) {
  Row row;
  row.coefficients.assign(variableCount_, 0);
  row.constant = constant;
  for (const Term& term : terms) {
    if (term.variable < variableCount_) row.coefficients[term.variable] += term.coefficient;
  }
  if (tag) {
    row.sources.assign(*tag + 1, 0);
    row.sources[*tag] = 1;
  }
  largestConstant_ = std::max(largestConstant_, std::abs(constant));

  // Kept rows are in reduced form (each pivot appears in its own row only), so one
  // pass removes every pivot variable from the new row.
  for (std::size_t v = 0; v < variableCount_; ++v) {
    if (pivotRowOf_[v] && std::abs(row.coefficients[v]) >= kZero) {
      subtract(row, rows_[*pivotRowOf_[v]], row.coefficients[v]);
      row.coefficients[v] = 0;
    }
  }

  // Pivot on the largest remaining coefficient, which keeps the factors used in
  // later eliminations at most 1.
  std::size_t pivot = variableCount_;
  double largest = kZero;
  for (std::size_t v = 0; v < variableCount_; ++v) {
    if (std::abs(row.coefficients[v]) < kZero) row.coefficients[v] = 0;
    if (std::abs(row.coefficients[v]) >= largest) {
      largest = std::abs(row.coefficients[v]);
      pivot = v;
    }
  }

  if (pivot == variableCount_) {
    if (std::abs(row.constant) <= constantTolerance()) return {Outcome::Redundant, {}};
    Addition contradiction{Outcome::Inconsistent, {}};
    for (std::size_t t = 0; t < row.sources.size(); ++t) {
      if (std::abs(row.sources[t]) >= kZero && (!tag || t != *tag)) {
        contradiction.contradicts.push_back(t);
      }
    }
    return contradiction;
  }

  const double scale = row.coefficients[pivot];
  for (double& c : row.coefficients) c /= scale;
  row.constant /= scale;
  for (double& s : row.sources) s /= scale;
  row.coefficients[pivot] = 1;

  for (Row& kept : rows_) {
    const double factor = kept.coefficients[pivot];
    if (factor != 0) {
      subtract(kept, row, factor);
      kept.coefficients[pivot] = 0;
    }
  }
  pivotRowOf_[pivot] = rows_.size();
  rows_.push_back(std::move(row));
  return {Outcome::Added, {}};
}

std::optional<double> LinearSystem::value(std::size_t variable) const {
  if (variable >= variableCount_ || !pivotRowOf_[variable]) return std::nullopt;
  const Row& row = rows_[*pivotRowOf_[variable]];
  for (std::size_t v = 0; v < variableCount_; ++v) {
    if (v != variable && row.coefficients[v] != 0) return std::nullopt;
  }
  return row.constant;
}

}  // namespace sim::layout

#pragma once
// A system of linear equations built one equation at a time by Gauss-Jordan
// elimination. Each added equation either fixes something new, adds nothing, or
// contradicts the equations kept so far; a contradiction names the tagged equations
// it follows from, so the caller can say which constraints disagree.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace sim::layout {

struct Term {
  std::size_t variable;
  double coefficient;
};

class LinearSystem {
 public:
  explicit LinearSystem(std::size_t variableCount);

  enum class Outcome { Added, Redundant, Inconsistent };

  struct Addition {
    Outcome outcome;
    // For Inconsistent: tags of the kept equations that, combined, contradict it.
    std::vector<std::size_t> contradicts;
  };

  // Adds sum(terms) == constant. Terms naming the same variable add up; terms
  // naming an unknown variable are ignored. Only an Added equation is kept.
  Addition add(std::span<const Term> terms, double constant,
               std::optional<std::size_t> tag = std::nullopt);

  // The variable's value if the kept equations fix it whatever the other variables
  // are; nothing otherwise.
  std::optional<double> value(std::size_t variable) const;

 private:
  struct Row {
    std::vector<double> coefficients;
    double constant = 0;
    std::vector<double> sources;  // weight of each tagged equation in this row
  };

  static void subtract(Row& target, const Row& source, double factor);
  double constantTolerance() const;

  std::size_t variableCount_;
  std::vector<Row> rows_;
  std::vector<std::optional<std::size_t>> pivotRowOf_;  // per variable
  double largestConstant_ = 0;
};

}  // namespace sim::layout

#pragma once
// Faults put into the phone on purpose, to show that each check of
// ScenarioChecks can fail. VANTLE_SCENARIO_FAULT names one; ctest's
// fuzz-proof-* tests replay a seed with each and expect its check to break.
// Without the variable nothing here does anything.
//
//   alert-percentage  the library holds an alert percentage one above the file's,
//                     as a wrong read of the settings would leave it
//   second-sheet      something else presents a sheet while the quick action's shows
//   stuck-window      the prompt's window is shown again whenever it was hidden
//   extra-recogniser  the status bar's battery icon gets a second tap recogniser
namespace scenario {

// Once the library is initialised and the home screen launched.
void injectFaultAfterBoot();
// After each event is played, before the checks look.
void injectFaultAfterEvent();

}  // namespace scenario

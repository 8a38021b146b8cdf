# The layers of lib/, from the foundation up to the run driver (see docs/conventions.md).
# Each folder lists the layers below it that it includes; scripts/layers.py checks the
# list against the includes and writes it into the folder README's "Uses:" line.

korvine_layer(base)
korvine_layer(files USES base)
korvine_layer(terminal USES base files)
korvine_layer(manual USES base files)
korvine_layer(tables USES base manual)
korvine_layer(cmdfile USES base files terminal manual)
korvine_layer(har USES base files tables)
korvine_layer(rungekutta USES base files tables har)
korvine_layer(textdata USES base files terminal manual tables har)
korvine_layer(model USES base files manual tables har textdata)
korvine_layer(statements USES base files manual tables rungekutta model)
korvine_layer(multistep USES base files terminal manual tables har rungekutta model statements)
korvine_layer(simfiles USES base files manual tables har rungekutta model)
korvine_layer(runfiles USES base files terminal manual tables cmdfile har rungekutta textdata model statements multistep
              simfiles)
korvine_layer(rwd USES base files terminal manual tables har textdata model statements multistep)
korvine_layer(sets USES base files manual tables har model statements runfiles rwd)
korvine_layer(extra USES base files manual tables cmdfile har model statements rwd sets)
korvine_layer(closure USES base files terminal manual tables cmdfile har textdata rwd)
korvine_layer(shocks USES base files terminal manual tables cmdfile har textdata rwd closure)
korvine_layer(sparselu USES base terminal manual statements)
korvine_layer(equations USES base files manual tables har textdata model statements multistep runfiles sparselu
              simfiles)
korvine_layer(stepsolve USES base files terminal manual tables cmdfile har textdata model statements multistep closure
              runfiles rwd sets sparselu simfiles equations rungekutta)
korvine_layer(complementarity USES base)
korvine_layer(startup USES base files terminal manual tables cmdfile har textdata statements
              multistep runfiles closure sparselu stepsolve rungekutta)
korvine_layer(driver USES base files terminal manual tables cmdfile har model statements multistep
              runfiles rwd sets extra closure shocks sparselu equations stepsolve simfiles complementarity rungekutta textdata startup)

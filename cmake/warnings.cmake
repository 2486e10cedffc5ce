# Warnings on and exact single-precision arithmetic for every target of ours:
# no fused multiply-add contraction, so reference bits hold at any optimisation level.
function(quorlane_target_options target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wconversion -Wshadow
    -ffp-contract=off)
endfunction()

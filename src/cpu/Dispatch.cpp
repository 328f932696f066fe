// The dispatch grid: one row per high nibble of the opcode, so a row reads like a
// row of a published 6502 opcode matrix. Empty cells are the invalid opcodes.
#include "cpu/CPU.h"

namespace parvex {

namespace {
using C = CPU;
constexpr CPU::Handler ___ = nullptr;
}  // namespace

// clang-format off
const CPU::Handler CPU::dispatchGrid[256] = {
//        x0        x1        x2        x3        x4        x5        x6        x7        x8        x9        xA        xB        xC        xD        xE        xF
/* 0x */ &C::brk,  &C::ora,  &C::halt, ___,      ___,      &C::ora,  &C::asl,  ___,      &C::php,  &C::ora,  &C::asl,  ___,      ___,      &C::ora,  &C::asl,  ___,
/* 1x */ &C::bpl,  &C::ora,  &C::halt, ___,      ___,      &C::ora,  &C::asl,  ___,      &C::clc,  &C::ora,  &C::nop,  ___,      ___,      &C::ora,  &C::asl,  ___,
/* 2x */ &C::jsr,  &C::and_, &C::halt, ___,      &C::bit,  &C::and_, &C::rol,  ___,      &C::plp,  &C::and_, &C::rol,  ___,      &C::bit,  &C::and_, &C::rol,  ___,
/* 3x */ &C::bmi,  &C::and_, &C::halt, ___,      ___,      &C::and_, &C::rol,  ___,      &C::sec,  &C::and_, &C::nop,  ___,      ___,      &C::and_, &C::rol,  ___,
/* 4x */ &C::rti,  &C::eor,  &C::halt, ___,      ___,      &C::eor,  &C::lsr,  ___,      &C::pha,  &C::eor,  &C::lsr,  ___,      &C::jmp,  &C::eor,  &C::lsr,  ___,
/* 5x */ &C::bvc,  &C::eor,  &C::halt, ___,      ___,      &C::eor,  &C::lsr,  ___,      &C::cli,  &C::eor,  ___,      ___,      ___,      &C::eor,  &C::lsr,  ___,
/* 6x */ &C::rts,  &C::adc,  &C::halt, ___,      ___,      &C::adc,  &C::ror,  ___,      &C::pla,  &C::adc,  &C::ror,  ___,      &C::jmp,  &C::adc,  &C::ror,  ___,
/* 7x */ &C::bvs,  &C::adc,  &C::halt, ___,      ___,      &C::adc,  &C::ror,  ___,      &C::sei,  &C::adc,  ___,      ___,      ___,      &C::adc,  &C::ror,  ___,
/* 8x */ &C::nop,  &C::sta,  &C::nop,  ___,      &C::sty,  &C::sta,  &C::stx,  ___,      &C::dey,  ___,      &C::txa,  ___,      &C::sty,  &C::sta,  &C::stx,  ___,
/* 9x */ &C::bcc,  &C::sta,  &C::halt, ___,      &C::sty,  &C::sta,  &C::stx,  ___,      &C::tya,  &C::sta,  &C::txs,  ___,      ___,      &C::sta,  ___,      ___,
/* Ax */ &C::ldy,  &C::lda,  &C::ldx,  &C::lax,  &C::ldy,  &C::lda,  &C::ldx,  &C::lax,  &C::tay,  &C::lda,  &C::tax,  ___,      &C::ldy,  &C::lda,  &C::ldx,  &C::lax,
/* Bx */ &C::bcs,  &C::lda,  &C::halt, &C::lax,  &C::ldy,  &C::lda,  &C::ldx,  &C::lax,  &C::clv,  &C::lda,  &C::tsx,  ___,      &C::ldy,  &C::lda,  &C::ldx,  &C::lax,
/* Cx */ &C::cpy,  &C::cmp,  ___,      ___,      &C::cpy,  &C::cmp,  &C::dec,  ___,      &C::iny,  &C::cmp,  &C::dex,  ___,      &C::cpy,  &C::cmp,  &C::dec,  ___,
/* Dx */ &C::bne,  &C::cmp,  &C::halt, ___,      ___,      &C::cmp,  &C::dec,  ___,      &C::cld,  &C::cmp,  ___,      ___,      ___,      &C::cmp,  &C::dec,  ___,
/* Ex */ &C::cpx,  &C::sbc,  ___,      &C::sbc,  &C::cpx,  &C::sbc,  &C::inc,  ___,      &C::inx,  &C::sbc,  &C::nop,  &C::sbc,  &C::cpx,  &C::sbc,  &C::inc,  ___,
/* Fx */ &C::beq,  &C::sbc,  &C::halt, ___,      ___,      &C::sbc,  &C::inc,  ___,      &C::sed,  &C::sbc,  ___,      ___,      ___,      &C::sbc,  &C::inc,  &C::sbc,
};
// clang-format on

}  // namespace parvex

// The dispatch grid: the instruction set in opcode order, two lines per high nibble
// (low nibbles 0-7, then 8-F) as in the opcode table, so a row reads like a row of a
// published 6502 opcode matrix. Empty cells are the invalid opcodes.
#include <cstddef>
#include <utility>

#include "cpu/Arithmetic.h"
#include "cpu/CPU.h"
#include "cpu/ControlFlow.h"
#include "cpu/LoadStore.h"
#include "cpu/ReadModifyWrite.h"
#include "cpu/StackAndFlags.h"

namespace parvex {

namespace {

using Instruction = void (CPU::*)();

// The entry the step loop calls: a plain function per instruction and mode, with the
// instruction compiled into it. The member pointer is only ever a template argument;
// an empty cell selects the specialisation without a function.
template <Instruction instruction>
struct Entry {
    static void call(CPU& cpu) { (cpu.*instruction)(); }
    static constexpr CPU::Handler handler = &call;
};

template <>
struct Entry<nullptr> {
    static constexpr CPU::Handler handler = nullptr;
};

// Every instruction that advances `pc` by its mode's length must have the table's length.
constexpr bool lengthsFollowModes() {
    for (const OpcodeInfo& info : opcodeTable) {
        const bool advances = info.mnemonic != nullptr && info.length != 0 && info.mode != AddressingMode::Relative;
        if (advances && info.length != addressing::lengthOf(info.mode)) return false;
    }
    return true;
}
static_assert(lengthsFollowModes());

}  // namespace

struct DispatchGrid : ModeNames {
    using C = CPU;
    static constexpr Instruction ___ = nullptr;

    // clang-format off
    static constexpr Instruction grid[256] = {
/* 00 */ &C::brk,        &C::ora<indX>,  &C::halt,       ___,            ___,            &C::ora<zp>,    &C::asl<zp>,    ___,
/* 08 */ &C::php,        &C::ora<imm>,   &C::asl<acc>,   ___,            ___,            &C::ora<abs>,   &C::asl<abs>,   ___,
/* 10 */ &C::bpl,        &C::ora<indY>,  &C::halt,       ___,            ___,            &C::ora<zpX>,   &C::asl<zpX>,   ___,
/* 18 */ &C::clc,        &C::ora<absY>,  &C::nop,        ___,            ___,            &C::ora<absX>,  &C::asl<absX>,  ___,
/* 20 */ &C::jsr,        &C::and_<indX>, &C::halt,       ___,            &C::bit<zp>,    &C::and_<zp>,   &C::rol<zp>,    ___,
/* 28 */ &C::plp,        &C::and_<imm>,  &C::rol<acc>,   ___,            &C::bit<abs>,   &C::and_<abs>,  &C::rol<abs>,   ___,
/* 30 */ &C::bmi,        &C::and_<indY>, &C::halt,       ___,            ___,            &C::and_<zpX>,  &C::rol<zpX>,   ___,
/* 38 */ &C::sec,        &C::and_<absY>, &C::nop,        ___,            ___,            &C::and_<absX>, &C::rol<absX>,  ___,
/* 40 */ &C::rti,        &C::eor<indX>,  &C::halt,       ___,            ___,            &C::eor<zp>,    &C::lsr<zp>,    ___,
/* 48 */ &C::pha,        &C::eor<imm>,   &C::lsr<acc>,   ___,            &C::jmp<abs>,   &C::eor<abs>,   &C::lsr<abs>,   ___,
/* 50 */ &C::bvc,        &C::eor<indY>,  &C::halt,       ___,            ___,            &C::eor<zpX>,   &C::lsr<zpX>,   ___,
/* 58 */ &C::cli,        &C::eor<absY>,  ___,            ___,            ___,            &C::eor<absX>,  &C::lsr<absX>,  ___,
/* 60 */ &C::rts,        &C::adc<indX>,  &C::halt,       ___,            ___,            &C::adc<zp>,    &C::ror<zp>,    ___,
/* 68 */ &C::pla,        &C::adc<imm>,   &C::ror<acc>,   ___,            &C::jmp<ind>,   &C::adc<abs>,   &C::ror<abs>,   ___,
/* 70 */ &C::bvs,        &C::adc<indY>,  &C::halt,       ___,            ___,            &C::adc<zpX>,   &C::ror<zpX>,   ___,
/* 78 */ &C::sei,        &C::adc<absY>,  ___,            ___,            ___,            &C::adc<absX>,  &C::ror<absX>,  ___,
/* 80 */ &C::nop,        &C::sta<indX>,  &C::nop,        ___,            &C::sty<zp>,    &C::sta<zp>,    &C::stx<zp>,    ___,
/* 88 */ &C::dey,        ___,            &C::txa,        ___,            &C::sty<abs>,   &C::sta<abs>,   &C::stx<abs>,   ___,
/* 90 */ &C::bcc,        &C::sta<indY>,  &C::halt,       ___,            &C::sty<zpX>,   &C::sta<zpX>,   &C::stx<zpY>,   ___,
/* 98 */ &C::tya,        &C::sta<absY>,  &C::txs,        ___,            ___,            &C::sta<absX>,  ___,            ___,
/* A0 */ &C::ldy<imm>,   &C::lda<indX>,  &C::ldx<imm>,   &C::lax<indX>,  &C::ldy<zp>,    &C::lda<zp>,    &C::ldx<zp>,    &C::lax<zp>,
/* A8 */ &C::tay,        &C::lda<imm>,   &C::tax,        ___,            &C::ldy<abs>,   &C::lda<abs>,   &C::ldx<abs>,   &C::lax<abs>,
/* B0 */ &C::bcs,        &C::lda<indY>,  &C::halt,       &C::lax<indY>,  &C::ldy<zpX>,   &C::lda<zpX>,   &C::ldx<zpY>,   &C::lax<zpY>,
/* B8 */ &C::clv,        &C::lda<absY>,  &C::tsx,        ___,            &C::ldy<absX>,  &C::lda<absX>,  &C::ldx<absY>,  &C::lax<absY>,
/* C0 */ &C::cpy<imm>,   &C::cmp<indX>,  ___,            ___,            &C::cpy<zp>,    &C::cmp<zp>,    &C::dec<zp>,    ___,
/* C8 */ &C::iny,        &C::cmp<imm>,   &C::dex,        ___,            &C::cpy<abs>,   &C::cmp<abs>,   &C::dec<abs>,   ___,
/* D0 */ &C::bne,        &C::cmp<indY>,  &C::halt,       ___,            ___,            &C::cmp<zpX>,   &C::dec<zpX>,   ___,
/* D8 */ &C::cld,        &C::cmp<absY>,  ___,            ___,            ___,            &C::cmp<absX>,  &C::dec<absX>,  ___,
/* E0 */ &C::cpx<imm>,   &C::sbc<indX>,  ___,            &C::isc<indX>,  &C::cpx<zp>,    &C::sbc<zp>,    &C::inc<zp>,    ___,
/* E8 */ &C::inx,        &C::sbc<imm>,   &C::nop,        &C::sbc<imm>,   &C::cpx<abs>,   &C::sbc<abs>,   &C::inc<abs>,   ___,
/* F0 */ &C::beq,        &C::sbc<indY>,  &C::halt,       ___,            ___,            &C::sbc<zpX>,   &C::inc<zpX>,   ___,
/* F8 */ &C::sed,        &C::sbc<absY>,  ___,            ___,            ___,            &C::sbc<absX>,  &C::inc<absX>,  &C::isc<absX>,
    };
    // clang-format on

    template <std::size_t... opcodes>
    static constexpr std::array<CPU::Handler, 256> handlers(std::index_sequence<opcodes...>) {
        return {{Entry<grid[opcodes]>::handler...}};
    }
};

constinit const std::array<CPU::Handler, 256> CPU::dispatchTable =
    DispatchGrid::handlers(std::make_index_sequence<256>{});

}  // namespace parvex

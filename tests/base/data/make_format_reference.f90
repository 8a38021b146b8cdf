! Writes format_reference.txt: gfortran -ffree-line-length-none make_format_reference.f90 -o mk && ./mk | awk '!seen[$0]++' > format_reference.txt
! Each line: KIND|DESCRIPTOR|VALUE|[RENDERING]. KIND is R8 or R4 (VALUE: the bits in hex),
! I8 (VALUE decimal), C (VALUE in brackets) or L (T or F).
program make_format_reference
  use, intrinsic :: ieee_arithmetic
  implicit none
  integer, parameter :: dp = kind(1.0d0)
  character(len=12), parameter :: real_fmts(53) = [character(len=12) :: &
    '1PG15.7E2', '(1PG15.8E2)', 'G15.7', 'G12.4', 'G10.3E3', 'G12.5E1', 'G6.4', 'G5.1', &
    '1PG12.5', '2PG14.5', '-1PG14.5', 'G25.17', 'G9.2', &
    'F12.2', 'F6.2', 'F7.5', 'F13.3', 'F5.0', 'F3.0', 'F10.4', 'F4.2', 'F3.2', 'F2.0', &
    'F25.15', 'F40.30', 'F0.3', 'F0.0', '1PF10.3', '-1PF10.3', '-3PF10.1', '2PF12.2', &
    'E12.5', 'E10.5', 'E9.5', 'E15.7E3', 'E12.4E1', 'E14.6E4', 'E30.20', 'E12.4E0', &
    '1PE12.5', '2PE12.5', '-2PE12.5', '1PE8.0', '1PE15.7E2', &
    'ES14.6', 'ES12.3E3', 'ES10.0', 'ES25.16', 'ES9.2', &
    'EN12.3', 'EN14.5E3', 'EN10.0', 'EN9.1']
  character(len=12), parameter :: int_fmts(18) = [character(len=12) :: &
    'I0', 'I1', 'I2', 'I5', 'I10', 'I4.4', 'I3.2', 'I0.3', 'I5.0', 'I0.0', 'I20', &
    'I19.19', 'I21.20', 'G10.3', 'G0', '1PG15.7E2', '(I12)', 'I3.3']
  character(len=12), parameter :: text_fmts(5) = [character(len=12) :: 'A', 'A1', 'A3', 'A8', 'G10.3']
  character(len=12), parameter :: logical_fmts(5) = [character(len=12) :: 'L1', 'L5', 'L', 'G4.1', '(L2)']
  character(len=8), parameter :: texts(5) = [character(len=8) :: '', 'abc', 'abcdef', '  lead', 'trail  ']
  integer, parameter :: text_lens(5) = [0, 3, 6, 6, 7]
  real(dp) :: values(400)
  integer(8) :: ints(40)
  integer :: nv, nfixed, ni, i, j, k
  integer(8) :: seed

  nv = 0
  call add([0.0_dp, 1.0_dp, -1.0_dp, 0.5_dp, 0.1_dp, 0.0625_dp, 3.14159_dp, 12345.67_dp, 1234567.0_dp, &
            12345678.0_dp, 9999999.4_dp, 9999999.5_dp, 9999999.6_dp, 99999995.0_dp, 0.09999999_dp, &
            0.099999995_dp, 0.0999999949_dp, 0.09999999996_dp, 1.0e-5_dp, 1.5e-10_dp, 1.0e10_dp, 1.0e20_dp, &
            2.5_dp, 0.125_dp, 0.375_dp, -0.125_dp, 1.0e-99_dp, 1.0e-100_dp, 1.0e99_dp, 1.0e100_dp, 1.0e200_dp, &
            -1.0e-300_dp, 1.0e-310_dp, huge(1.0_dp), tiny(1.0_dp), 123.456_dp, -123.456_dp, 999.9996_dp, &
            0.96_dp, 7.0_dp, 100.0_dp, 1000.0_dp, 0.001_dp, -0.001_dp, 6.02214076e23_dp, 2.0_dp**(-20), &
            9999.5_dp, 9998.5_dp, 0.099995_dp, 99.95_dp, 0.95_dp, -0.05_dp, 0.0095_dp, 1.0e-3_dp/3.0_dp, &
            2.0_dp/3.0_dp, 1.0e7_dp, -1.0e7_dp, 4.5_dp, 5.5_dp, 0.45_dp, real(huge(1.0), dp), &
            real(tiny(1.0), dp), 1.0e-40_dp, 16777217.0_dp, 3.4e38_dp])
  call add([-0.0_dp, ieee_value(1.0_dp, ieee_quiet_nan), ieee_value(1.0_dp, ieee_positive_inf), &
            ieee_value(1.0_dp, ieee_negative_inf), transfer(int(z'FFF8000000000000', 8), 1.0_dp)])
  ! Both sides of every G boundary of 7 and 4 digits.
  do k = -8, 8
    call add([10.0_dp**k, 10.0_dp**k * (1.0_dp - 0.5e-7_dp), 10.0_dp**k * (1.0_dp - 0.49e-7_dp), &
              10.0_dp**k * (1.0_dp - 0.51e-7_dp), -10.0_dp**k * 0.99999_dp])
  end do
  nfixed = nv
  ! Pseudo-random values over a wide range of magnitudes (double precision only).
  seed = 12345
  do i = 1, 50
    seed = modulo(seed * 6364136223846793_8 + 1442695040888963407_8, 9007199254740881_8)
    j = int(modulo(seed, 61_8)) - 30
    call add([(1.0_dp + real(modulo(seed, 1000003_8), dp) / 111111.0_dp) * 10.0_dp**j * merge(1, -1, modulo(seed, 3_8) > 0)])
  end do

  ni = 0
  ints(1:17) = [0_8, 1_8, -1_8, 5_8, 7_8, -5_8, 12_8, -12_8, 123_8, 99999_8, 100000_8, -99999_8, &
                2147483647_8, -2147483648_8, huge(1_8), -huge(1_8) - 1_8, 1234567890123_8]
  ni = 17
  do i = 1, 15
    seed = modulo(seed * 6364136223846793_8 + 1442695040888963407_8, 9007199254740881_8)
    ni = ni + 1
    ints(ni) = (seed / 10_8**modulo(seed, 13_8)) * merge(1_8, -1_8, modulo(seed, 2_8) == 0)
  end do

  do i = 1, size(real_fmts)
    do j = 1, nv
      call write_r8(trim(real_fmts(i)), values(j))
      if (j <= nfixed .and. (abs(values(j)) <= real(huge(1.0), dp) .or. ieee_is_nan(values(j)))) then
        call write_r4(trim(real_fmts(i)), real(values(j)))
      end if
    end do
  end do
  do i = 1, size(int_fmts)
    do j = 1, ni
      call write_i8(trim(int_fmts(i)), ints(j))
    end do
  end do
  do i = 1, size(text_fmts)
    do j = 1, size(texts)
      call write_c(trim(text_fmts(i)), texts(j)(1:text_lens(j)))
    end do
  end do
  do i = 1, size(logical_fmts)
    call write_l(trim(logical_fmts(i)), .true.)
    call write_l(trim(logical_fmts(i)), .false.)
  end do

contains

  subroutine add(v)
    real(dp), intent(in) :: v(:)
    values(nv + 1:nv + size(v)) = v
    nv = nv + size(v)
  end subroutine

  subroutine write_r8(f, x)
    character(len=*), intent(in) :: f
    real(dp), intent(in) :: x
    character(len=16) :: hex
    write(hex, '(Z16.16)') transfer(x, 0_8)
    write(*, '(a,' // f // ',a)') 'R8|' // f // '|' // hex // '|[', x, ']'
  end subroutine

  subroutine write_r4(f, x)
    character(len=*), intent(in) :: f
    real, intent(in) :: x
    character(len=8) :: hex
    write(hex, '(Z8.8)') transfer(x, 0)
    write(*, '(a,' // f // ',a)') 'R4|' // f // '|' // hex // '|[', x, ']'
  end subroutine

  subroutine write_i8(f, n)
    character(len=*), intent(in) :: f
    integer(8), intent(in) :: n
    character(len=24) :: dec
    write(dec, '(I0)') n
    write(*, '(a,' // f // ',a)') 'I8|' // f // '|' // trim(dec) // '|[', n, ']'
  end subroutine

  subroutine write_c(f, t)
    character(len=*), intent(in) :: f, t
    write(*, '(a,' // f // ',a)') 'C|' // f // '|[' // t // ']|[', t, ']'
  end subroutine

  subroutine write_l(f, b)
    character(len=*), intent(in) :: f
    logical, intent(in) :: b
    write(*, '(a,' // f // ',a)') 'L|' // f // '|' // merge('T', 'F', b) // '|[', b, ']'
  end subroutine

end program

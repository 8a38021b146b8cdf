! Run: gfortran make_list_read_reference.f90 -o mk && ./mk > list_read_reference.txt
! Reads each input once as a single and once as a double real, list-directed, with the
! value preset to 1 and then to 2. Line: [input] then, per kind, for preset 1 and 2:
! the read status (-1 end of input, 0 read, 1 error) and the value's bits in hex.
program make_list_read_reference
  implicit none
  integer, parameter :: n = 67
  character(len=40) :: inputs(n)
  integer :: i
  inputs = [character(len=40) :: &
    '1.5', '  -2.25', '+3', '7', '1', '2', '0', '-0', '0.1', &
    '3*1.5', '2*', '2*,', '2*/', '0*1.5', '1.5*2', '3 *1.5', '2*3.5e1', &
    '1.0D2', '1.0d-2', '1.0E2', '1.0e+02', '1.0+2', '1.0-2', '1.0Q2', '1.0E2.5', '1e', '1e+', &
    ',', ' ,5', ',5', '/', '', '1.5,2.5', '1.5/', '1.5,', '1.5 abc', '1 2', &
    '1.5x', 'abc', 't', '''1.5''', '1.5;', '1..5', '.5', '5.', '.', '-', '+', '-.5e1', &
    char(9) // '1.5', &
    '1e39', '-1e39', '1e5000', '1e-50', '1e-40', '7e-46', '3.4028235e38', '3.4028236e38', '-3.4028235e38', &
    '1.0000000596046448', '16777217', '0.30000001192092896', '12345678901234567890', &
    '1.0E-5000', '0000000000000000000000000000000000001.5', '1.000000000000000000000001', &
    '123456789012345678901234567890']
  do i = 1, n
    call one(inputs(i))
  end do
contains
  subroutine one(text)
    character(len=*), intent(in) :: text
    real(4) :: r
    real(8) :: d
    integer :: ios1, ios2, ios3, ios4
    integer(4) :: b1, b2
    integer(8) :: c1, c2
    r = 1.0
    read (text, *, iostat=ios1) r
    b1 = transfer(r, b1)
    r = 2.0
    read (text, *, iostat=ios2) r
    b2 = transfer(r, b2)
    d = 1.0d0
    read (text, *, iostat=ios3) d
    c1 = transfer(d, c1)
    d = 2.0d0
    read (text, *, iostat=ios4) d
    c2 = transfer(d, c2)
    write (*, '(A, 2(1X, I0, 1X, Z8.8), 2(1X, I0, 1X, Z16.16))') &
      '[' // trim(text) // ']', sign(min(abs(ios1), 1), ios1), b1, sign(min(abs(ios2), 1), ios2), b2, &
      sign(min(abs(ios3), 1), ios3), c1, sign(min(abs(ios4), 1), ios4), c2
  end subroutine one
end program make_list_read_reference

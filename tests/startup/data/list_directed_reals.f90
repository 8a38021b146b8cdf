! Writes list_directed_reals.txt: each line of lines.txt read list-directed into three
! reals, followed by "|" and the bit patterns of the three values (gfortran as the oracle).
program ref
  implicit none
  character(len=200) :: line
  real :: a(3)
  integer :: ios, k
  open(10, file='lines.txt', status='old')
  do
    read(10, '(a)', iostat=ios) line
    if (ios /= 0) exit
    read(line, *) a
    write(*, '(a,a,3(1x,z8.8))') trim(line), '|', (transfer(a(k), 0), k = 1, 3)
  end do
end program
